// Spawning: the spawn timers, the waves of the first season and the next, placement ahead of the
// stick, reuse and the per-kind cap.
#include "EnemyFixture.h"

#include "enemies/mobData.h"

#include <cmath>

namespace pellora {
namespace {

TEST(mobDataTest, ADueSpawnRestartsFromZeroAndDropsTheOvershoot) {
    mobData d{Mob::mob_fire, 0.5f, 0};
    EXPECT_FALSE(d.chkTime(0.3f));
    EXPECT_TRUE(d.chkTime(0.3f)); // 0.6 > 0.5
    EXPECT_EQ(d.etime, 0.0f);     // not 0.1
    EXPECT_FALSE(d.chkTime(0.3f));
    EXPECT_TRUE(d.chkTime(0.3f));
    mobData exact{Mob::mob_fire, 0.5f, 0};
    EXPECT_FALSE(exact.chkTime(0.5f)); // the term must be exceeded, not reached
}

using Spawning = EnemyFixture;

TEST_F(Spawning, TheFirstSeasonOpensItsWavesAt45And120And240Seconds) {
    const auto made = [this](Mob k) { return enemies().MobCount(k); };
    seconds(3);
    EXPECT_GT(made(Mob::mob_fire), 0);
    for (int k = 1; k < toInt(Mob::max); ++k)
        EXPECT_EQ(made(static_cast<Mob>(k)), 0) << k;

    clockAhead(44 - clock().MonthTime()); // just before the first wave
    seconds(0.5);
    EXPECT_EQ(made(Mob::mob_deer), 0);
    seconds(4);
    EXPECT_GT(made(Mob::mob_deer), 0);
    EXPECT_EQ(made(Mob::mob_stick), 0);

    clockAhead(121 - clock().MonthTime());
    seconds(4.5);
    EXPECT_GT(made(Mob::mob_stick), 0);
    EXPECT_EQ(made(Mob::mob_mam), 0);

    clockAhead(241 - clock().MonthTime());
    seconds(6.5);
    EXPECT_GT(made(Mob::mob_mam), 0);

    // Spring: its first wave opens at once, the second only after 120 s.
    clockAhead(361 - clock().RecordTime());
    ASSERT_EQ(clock().Season(), season::spring);
    seconds(6);
    EXPECT_GT(made(Mob::mob_ant), 0);
    EXPECT_EQ(made(Mob::mob_beetle), 0);
    EXPECT_EQ(made(Mob::mob_snail), 0);
    for (int k = toInt(Mob::mob_flamingo); k < toInt(Mob::mob_deer); ++k)
        EXPECT_EQ(made(static_cast<Mob>(k)), 0) << k;
}

struct HalfCase {
    Vector2 stick;
    Vector2 ahead; // every new monster lies on this side of the snowman
};

class SpawnHalfCircle : public EnemyFixture, public ::testing::WithParamInterface<HalfCase> {};

TEST_P(SpawnHalfCircle, NewMonstersAppearOnTheHalfCircleTheStickPointsTo) {
    const HalfCase c = GetParam();
    stick().setDirection(c.stick);
    // The stick reads the thumb in the next frame.
    frames(1);
    gs->Pause(true); // no spawns of the routine, no moves between the checks
    const Vector3 centre = playerPos();
    int checked = 0;
    for (int k = 0; k < toInt(Mob::max); ++k) {
        for (int i = 0; i < 12; ++i) {
            MobControl* m = spawn(static_cast<Mob>(k));
            ASSERT_NE(m, nullptr);
            const Vector3 off = m->transform().position() - centre;
            // A new monster takes its first step toward the snowman at once.
            EXPECT_NEAR(off.magnitude(), enemyManager::spawnRadius, 0.1f);
            EXPECT_GE(off.x * c.ahead.x + off.y * c.ahead.y, -1e-3f) << off.x << "," << off.y;
            ++checked;
        }
    }
    EXPECT_EQ(checked, 13 * 12);
}

INSTANTIATE_TEST_SUITE_P(Enemies, SpawnHalfCircle,
                         ::testing::Values(HalfCase{{0, 0}, {0, 1}}, HalfCase{{1, 0}, {1, 0}},
                                           HalfCase{{-1, 0}, {-1, 0}}, HalfCase{{0, 1}, {0, 1}},
                                           HalfCase{{0, -1}, {0, -1}}));

TEST_F(Spawning, AKindIsCreatedAt21InstancesAtMostAndAFreedOneIsReused) {
    gs->Pause(true);
    for (int i = 0; i < 25; ++i)
        enemies().makeEnemySet(Mob::mob_ant);
    EXPECT_EQ(enemies().MobCount(Mob::mob_ant), 21);
    ASSERT_EQ(mobsOf(Mob::mob_ant).size(), 21u);

    MobControl* freed = mobsOf(Mob::mob_ant)[5];
    freed->enemyDie();
    EXPECT_FALSE(freed->IsUse());
    EXPECT_EQ(gs->MobKill(), 1);
    EXPECT_EQ(spawn(Mob::mob_ant), freed);
    EXPECT_TRUE(freed->IsUse());
    EXPECT_EQ(freed->Hp(), freed->MaxHp());
    EXPECT_EQ(enemies().MobCount(Mob::mob_ant), 21);
    EXPECT_EQ(enemies().EnemyList().size(), 21u);
}

TEST_F(Spawning, AllDestroyPoolsEveryMonsterWithoutCredit) {
    gs->Pause(true);
    for (int i = 0; i < 5; ++i)
        enemies().makeEnemySet(Mob::mob_deer);
    enemies().allDestroy();
    EXPECT_TRUE(mobsOf(Mob::mob_deer).empty());
    EXPECT_EQ(mobsOf(Mob::mob_deer, false).size(), 5u);
    EXPECT_EQ(gs->MobKill(), 0);
}

} // namespace
} // namespace pellora
