// Headless pictures for docs/screens, written only when PELLORA_WRITE_SCREENS=1: each special skill
// in action among the monsters of a winter day, and the gold skin's invulnerability aura.
#include "support/RunFixture.h"

#include "platform/Renderer.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace pellora {
namespace {

using SpecialScreens = RunFixture;

std::string screenPath(const std::string& name) {
    const std::filesystem::path dir =
        std::filesystem::path(PELLORA_DEFAULT_DATA_DIR).parent_path() / "docs" / "screens";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

struct Shot {
    const char* file;
    SkillKeyList key;
    int levels;
    double before; // seconds of play before the cast, so that monsters gather
    int after;     // frames from the cast to the picture
};

TEST_F(SpecialScreens, EachSpecialSkillInAction) {
    const char* v = std::getenv("PELLORA_WRITE_SCREENS");
    if (!v || std::string(v) != "1") GTEST_SKIP() << "set PELLORA_WRITE_SCREENS=1 to write docs/screens";
    const Shot shots[] = {
        {"special_hail.png", SkillKeyList::hail, 3, 5, 56},
        {"special_iceage.png", SkillKeyList::iceage, 1, 6, 20},
        {"special_blizzard.png", SkillKeyList::blizzard, 1, 6, 90},
        {"special_iceshield.png", SkillKeyList::iceshield, 1, 5, 10},
        {"special_icetornado.png", SkillKeyList::icetornado, 3, 6, 30},
        {"special_pet.png", SkillKeyList::pet, 3, 6, 20},
    };
    for (const Shot& s : shots) {
        SCOPED_TRACE(s.file);
        startRun(
            11, [](UserGameData&) {}, 720, 1480);
        ASSERT_NE(engine->renderer(), nullptr);
        for (int i = 0; i < s.levels; ++i)
            player().getSkill(s.key);
        // The snowman strolls so that the pet has someone to follow.
        stick().setDirection({0.35f, 0.2f});
        seconds(s.before);
        stick().setDirection({0, 0});
        skill& cast = player().Skills()[s.key];
        // A gentler ice age than the real one, so that the frozen monsters stay in the picture.
        if (s.key == SkillKeyList::iceage) cast.att = 0.05f;
        cast.timer = 1000;
        frames(s.after);
        EXPECT_TRUE(engine->renderer()->saveScreenshot(screenPath(s.file)));
        TearDown();
    }
}

TEST_F(SpecialScreens, TheGoldSkinsInvulnerabilityAura) {
    const char* v = std::getenv("PELLORA_WRITE_SCREENS");
    if (!v || std::string(v) != "1") GTEST_SKIP() << "set PELLORA_WRITE_SCREENS=1 to write docs/screens";
    startRun(
        12,
        [](UserGameData& u) {
            u.Skin(toInt(SkinKeyList::goldman));
            u.applySkin();
        },
        720, 1480);
    ASSERT_NE(engine->renderer(), nullptr);
    // Level-ups are taken as they come, until the first invulnerability (at 30 s of play) is on.
    for (int f = 0; f < 40 * 60 && !player().IsInvinc(); ++f) {
        if (upgrade().gameObject().activeSelf()) upgrade().choose(0);
        frames(1);
    }
    frames(30);
    EXPECT_TRUE(player().IsInvinc());
    EXPECT_TRUE(engine->renderer()->saveScreenshot(screenPath("skin_invincible.png")));
}

} // namespace
} // namespace pellora
