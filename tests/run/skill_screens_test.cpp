// Headless pictures for docs/screens, written only when PELLORA_WRITE_SCREENS=1: the snowman's
// shots in flight among the monsters, and the level-up panel with its three choices.
#include "support/RunFixture.h"

#include "platform/Renderer.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace pellora {
namespace {

using SkillScreens = RunFixture;

std::string screenPath(const std::string& name) {
    const std::filesystem::path dir =
        std::filesystem::path(PELLORA_DEFAULT_DATA_DIR).parent_path() / "docs" / "screens";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

TEST_F(SkillScreens, ShotsInFlightAndTheLevelUpPanel) {
    const char* v = std::getenv("PELLORA_WRITE_SCREENS");
    if (!v || std::string(v) != "1") GTEST_SKIP() << "set PELLORA_WRITE_SCREENS=1 to write docs/screens";
    startRun(
        5,
        [](UserGameData& u) {
            u.Skin(toInt(SkinKeyList::spiderman)); // three snowballs a throw
            u.applySkin();
        },
        720, 1480);
    ASSERT_NE(engine->renderer(), nullptr);
    for (SkillKeyList k : {SkillKeyList::icicle, SkillKeyList::halficicle, SkillKeyList::halficicle,
                           SkillKeyList::halficicle, SkillKeyList::snowbomb, SkillKeyList::poison})
        player().getSkill(k);
    player().IsInvinc(true);
    for (int f = 0; f < 14 * 60; ++f) {
        if (upgrade().gameObject().activeSelf()) upgrade().choose(0);
        frames(1);
    }
    EXPECT_TRUE(engine->renderer()->saveScreenshot(screenPath("run_shots.png")));
    gs->getEquip();
    frames(2);
    EXPECT_TRUE(engine->renderer()->saveScreenshot(screenPath("run_levelup.png")));
}

} // namespace
} // namespace pellora
