// Headless pictures for docs/screens, written only when PELLORA_WRITE_SCREENS=1: each boss in the
// middle of each of its two skills, near the snowman.
#include "enemies/BossFixture.h"
#include "enemies/skeletonBossControl.h"
#include "foundation/EnumHelper.h"
#include "platform/Renderer.h"
#include "platform/skeleton/SkeletonAnimation.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace pellora {
namespace {

struct BossScreens : BossFixture {
    void SetUp() override {
        const char* v = std::getenv("PELLORA_WRITE_SCREENS");
        if (!v || std::string(v) != "1") GTEST_SKIP() << "set PELLORA_WRITE_SCREENS=1 to write docs/screens";
        startRun(
            7, [](UserGameData&) {}, 720, 1480);
        player().IsInvinc(true);
        enemies().stageEnemyAmount = 0;
        enemies().allDestroy();
        zone = makeZone();
    }
};

std::string screenPath(const std::string& name) {
    const std::filesystem::path dir =
        std::filesystem::path(PELLORA_DEFAULT_DATA_DIR).parent_path() / "docs" / "screens";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

TEST_F(BossScreens, EachBossMidSkill) {
    ASSERT_NE(engine->renderer(), nullptr);
    struct Case {
        Boss kind;
        bossControl::stat skill;
        float into; // seconds into the skill when the picture is taken
    };
    using S = bossControl::stat;
    const Case cases[] = {
        {Boss::boss_butterfly, S::skill0, 1.2f}, {Boss::boss_butterfly, S::skill1, 1.3f},
        {Boss::boss_flower, S::skill0, 0.7f},    {Boss::boss_flower, S::skill1, 0.6f},
        {Boss::boss_scarecrow, S::skill0, 1.1f}, {Boss::boss_scarecrow, S::skill1, 1.4f},
        {Boss::boss_owl, S::skill0, 0.75f},      {Boss::boss_owl, S::skill1, 0.6f},
        {Boss::boss_bear, S::skill0, 1.0f},      {Boss::boss_bear, S::skill1, 0.5f},
    };
    for (const Case& c : cases) {
        const std::string name =
            std::string(EnumHelper::EnumToString(c.kind)) + "_" + std::string(statName(c.skill));
        SCOPED_TRACE(name);
        bossControl* b = summon(c.kind, {1.5f, 2.5f, 0});
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(until([&] { return b->Stat() == c.skill; }, 80));
        // The snowman steps back so that both show, and the picture waits out a hit flash.
        player().transform().setPosition(b->transform().position() + Vector3{1.2f, -3.6f, 0});
        seconds(c.into);
        auto* rigged = dynamic_cast<skeletonBossControl*>(b);
        until([&] { return !rigged || rigged->skeleton->color() == Color::white(); }, 0.4);
        EXPECT_TRUE(engine->renderer()->saveScreenshot(screenPath(name + ".png")));
        b->Destroy();
        seconds(6); // the shots fly off
    }
}

} // namespace
} // namespace pellora
