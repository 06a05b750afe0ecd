// Headless pictures for docs/screens, written only when PELLORA_WRITE_SCREENS=1: each boss in the
// middle of each of its two skills, beside the snowman.
#include "enemies/BossFixture.h"
#include "enemies/bossFlowerControl.h"
#include "enemies/skeletonBossControl.h"
#include "foundation/EnumHelper.h"
#include "platform/Renderer.h"
#include "platform/SpriteRenderer.h"
#include "platform/skeleton/SkeletonAnimation.h"

#include <cstdlib>
#include <filesystem>
#include <set>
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
    void shoot(Boss kind, float into0, float into1);
};

std::string screenPath(const std::string& name) {
    const std::filesystem::path dir =
        std::filesystem::path(PELLORA_DEFAULT_DATA_DIR).parent_path() / "docs" / "screens";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

// A picture of `kind` in the middle of each of its skills, `into` seconds after it began.
void BossScreens::shoot(Boss kind, float into0, float into1) {
    ASSERT_NE(engine->renderer(), nullptr);
    bossControl* b = summon(kind, {1.5f, 2.5f, 0});
    ASSERT_NE(b, nullptr);
    auto* rigged = dynamic_cast<skeletonBossControl*>(b);
    auto* flower = dynamic_cast<bossFlowerControl*>(b);
    auto tinted = [&] {
        if (rigged) return !(rigged->skeleton->color() == Color::white());
        return flower && !(flower->head->color == Color::white());
    };
    std::set<bossControl::stat> done;
    while (done.size() < 2) {
        ASSERT_TRUE(until(
            [&] {
                const auto s = b->Stat();
                return (s == bossControl::stat::skill0 || s == bossControl::stat::skill1) &&
                       !done.contains(s);
            },
            80));
        const bossControl::stat skill = b->Stat();
        seconds(skill == bossControl::stat::skill0 ? into0 : into1);
        // The snowman steps aside so that both show, and the picture waits out a hit flash.
        // (The flower is the tallest: its head stands high over its foot.)
        player().transform().setPosition(b->transform().position() +
                                         Vector3{1.2f, flower ? -1.2f : -3.4f, 0});
        frames(1);
        until([&] { return !tinted(); }, 0.4);
        const std::string name =
            std::string(EnumHelper::EnumToString(kind)) + "_" + std::string(statName(skill));
        EXPECT_TRUE(engine->renderer()->saveScreenshot(screenPath(name + ".png"))) << name;
        done.insert(skill);
        // Back within the boss's reach of home, so that it comes for the snowman again.
        player().transform().setPosition(b->HomePos() + Vector3{0, -3, 0});
    }
}

TEST_F(BossScreens, Butterfly) {
    shoot(Boss::boss_butterfly, 1.2f, 0.5f);
}
TEST_F(BossScreens, Flower) {
    shoot(Boss::boss_flower, 0.7f, 0.6f);
}
TEST_F(BossScreens, Scarecrow) {
    shoot(Boss::boss_scarecrow, 1.1f, 1.4f);
}
TEST_F(BossScreens, Owl) {
    shoot(Boss::boss_owl, 0.75f, 0.6f);
}
TEST_F(BossScreens, Bear) {
    shoot(Boss::boss_bear, 1.0f, 0.5f);
}

} // namespace
} // namespace pellora
