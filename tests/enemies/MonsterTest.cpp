// Monsters: growth by the day and the defence cap, the damage rule, enemy-wide slows, freezing,
// the broadcasts, the far-away recycle and the self-destructing contact.
#include "EnemyFixture.h"

#include "enemies/MobExplosion.h"
#include "foundation/DataManager.h"
#include "foundation/EnumHelper.h"
#include "foundation/gameValues.h"

#include <cmath>

namespace pellora {
namespace {

using Monsters = EnemyFixture;

struct GrowthCase {
    Mob kind;
    int day;
    float def; // expected defence
};

class DayGrowth : public EnemyFixture, public ::testing::WithParamInterface<GrowthCase> {};

TEST_P(DayGrowth, HitPointsAndAttackGrowByTheDayAndDefenceStopsAt80) {
    const GrowthCase c = GetParam();
    gs->Pause(true);
    clock().Day(c.day);
    MobControl* m = spawn(c.kind);
    ASSERT_NE(m, nullptr);
    const float hp =
        static_cast<float>(DataManager::GetTable<int>(DataTable::monster, c.kind, MonsterData::hp));
    const float att =
        static_cast<float>(DataManager::GetTable<int>(DataTable::monster, c.kind, MonsterData::att));
    const float growth = std::pow(gameValues::mobIncrease, static_cast<float>(c.day));
    EXPECT_FLOAT_EQ(m->MaxHp(), hp * growth);
    EXPECT_FLOAT_EQ(m->Hp(), hp * growth);
    EXPECT_FLOAT_EQ(m->Att(), att * growth);
    EXPECT_FLOAT_EQ(m->FinalStt()[snowStt::def], c.def);
    EXPECT_FLOAT_EQ(m->FinalStt()[snowStt::speed], m->StandardStt()[snowStt::speed]); // speed does not grow
}

// Table defences: fire 0, deer 5 (wave 1), stick 10 (wave 2), mam 20 (wave 3), rino 35 (wave 3).
INSTANTIATE_TEST_SUITE_P(Enemies, DayGrowth,
                         ::testing::Values(GrowthCase{Mob::mob_fire, 0, 0}, GrowthCase{Mob::mob_fire, 4, 2},
                                           GrowthCase{Mob::mob_deer, 4, 7}, GrowthCase{Mob::mob_stick, 4, 14},
                                           GrowthCase{Mob::mob_mam, 3, 26}, GrowthCase{Mob::mob_rino, 22, 79},
                                           GrowthCase{Mob::mob_rino, 23, 80},
                                           GrowthCase{Mob::mob_rino, 40, 80}));

TEST_F(Monsters, DefenceIsAPercentageUnlessIgnored) {
    gs->Pause(true);
    clock().Day(23);
    MobControl* m = spawn(Mob::mob_rino); // defence 80
    ASSERT_NE(m, nullptr);
    EXPECT_FLOAT_EQ(m->getDamaged(100, false), 20);
    EXPECT_FLOAT_EQ(m->getDamaged(100, true), 100);
    EXPECT_FLOAT_EQ(m->Hp(), m->MaxHp() - 120);
}

TEST_F(Monsters, DeathCreditsTheKillOnceAndABossStepCreditsNothing) {
    gs->Pause(true);
    MobControl* a = spawn(Mob::mob_fire);
    MobControl* b = spawn(Mob::mob_fire);
    a->getDamaged(a->MaxHp() + 1, true);
    a->getDamaged(5, true); // already dead
    EXPECT_FALSE(a->IsUse());
    EXPECT_EQ(gs->MobKill(), 1);
    b->enemyDieToBoss();
    EXPECT_FALSE(b->IsUse());
    EXPECT_EQ(gs->MobKill(), 1);
}

TEST_F(Monsters, TwoSlowsMultiplyAndTheShorterOneLeavesTheOtherInForce) {
    gs->Pause(true);
    MobControl* m = spawn(Mob::mob_deer);
    const float full = m->Speed();
    enemies().enemySlow(1, 0.5f, BuffEffect::buffTermType::term);
    auto longer = enemies().enemySlow(3, 0.8f, BuffEffect::buffTermType::term);
    EXPECT_FLOAT_EQ(enemies().BuffStt(eBuff::speed), 0.4f);
    EXPECT_FLOAT_EQ(m->Speed(), full * 0.4f);
    gs->Pause(false);
    seconds(1.1);
    EXPECT_FLOAT_EQ(enemies().BuffStt(eBuff::speed), 0.8f);
    EXPECT_EQ(enemies().BffEff().size(), 1u);
    enemies().manualRemoveDeBuff(longer);
    EXPECT_FLOAT_EQ(enemies().BuffStt(eBuff::speed), 1.0f);
    enemies().manualRemoveDeBuff(longer); // already gone: nothing happens
    EXPECT_TRUE(enemies().BffEff().empty());
}

// The enemy-wide table has the ten stats hp .. speed; the stats past it are not stored, so writing
// one leaves the table and the debuff list whole.
TEST_F(Monsters, EnemyWideStatsPastSpeedAreNeitherStoredNorOverrunTheTable) {
    for (eBuff b : {eBuff::snowball, eBuff::max}) {
        enemies().BuffStt(b, 0.5f);
        EXPECT_FLOAT_EQ(enemies().BuffStt(b), 1) << EnumHelper::EnumToString(b);
    }
    enemies().enemySlow(2, 0.5f, BuffEffect::buffTermType::term);
    ASSERT_EQ(enemies().BffEff().size(), 1u);
    for (int k = 0; k <= toInt(eBuff::speed); ++k)
        EXPECT_FLOAT_EQ(enemies().BuffStt(static_cast<eBuff>(k)), k == toInt(eBuff::speed) ? 0.5f : 1.0f)
            << k;
}

TEST_F(Monsters, ASeasonSlowIsNotAgedByTheClock) {
    enemies().enemySlow(0.5f, 0.5f, BuffEffect::buffTermType::season);
    seconds(1);
    EXPECT_FLOAT_EQ(enemies().BuffStt(eBuff::speed), 0.5f);
}

TEST_F(Monsters, ALongerFreezeRestartsTheRunningOneAndAShorterOneIsIgnored) {
    stick().setDirection({0, 0});
    MobControl* m = spawn(Mob::mob_snail);
    m->setFrozen(3);
    seconds(1.5);
    m->setFrozen(1); // 1.5 s are left: ignored
    EXPECT_FLOAT_EQ(m->FrozenTerm(), 3);
    m->setFrozen(2); // outlasts what is left: starts over
    EXPECT_FLOAT_EQ(m->FrozenTerm(), 2);
    const Vector3 at = m->transform().position();
    seconds(1.9);
    EXPECT_TRUE(m->IsFrozen());
    EXPECT_EQ(m->transform().position(), at); // frozen monsters stand still
    seconds(0.2);
    EXPECT_FALSE(m->IsFrozen());
}

TEST_F(Monsters, TheBroadcastsSparePooledMonstersAndAReusedOneStartsThawed) {
    gs->Pause(true);
    MobControl* live = spawn(Mob::mob_mam);
    MobControl* pooled = spawn(Mob::mob_mam);
    pooled->Destroy();
    const float pooledHp = pooled->Hp();
    enemies().enemyDamaged(10);
    EXPECT_FLOAT_EQ(live->Hp(), live->MaxHp() - 10 * (100 - live->FinalStt()[snowStt::def]) / 100);
    EXPECT_FLOAT_EQ(pooled->Hp(), pooledHp);

    enemies().enemyFrozen(5);
    EXPECT_TRUE(live->IsFrozen());
    EXPECT_TRUE(pooled->IsFrozen());
    EXPECT_EQ(spawn(Mob::mob_mam), pooled);
    EXPECT_FALSE(pooled->IsFrozen());
}

TEST_F(Monsters, AMonsterLeftFarBehindForTenSecondsVanishesWithoutCredit) {
    gs->Pause(true);
    enemies().stageEnemyAmount = 0;        // no other monster for the snowman to kill
    MobControl* m = spawn(Mob::mob_snail); // slow: 0.96 units a second
    m->transform().setPosition(playerPos() + Vector3{30, 0, 0});
    gs->Pause(false);
    seconds(9.8);
    EXPECT_TRUE(m->IsUse());
    seconds(0.4);
    EXPECT_FALSE(m->IsUse());
    EXPECT_EQ(gs->MobKill(), 0);
    EXPECT_FLOAT_EQ(m->Age(), 0);
}

// A new monster stands exactly 10 units away, which is not farther than 10: however old a reused
// instance is, it must not vanish on the frame it appears, wherever on the endless field the
// snowman has walked to (far from the origin the float sum of positions reads a hair over 10).
class OldMonsterReuse : public EnemyFixture, public ::testing::WithParamInterface<Vector3> {};

TEST_P(OldMonsterReuse, AnOldPooledMonsterIsNotRecycledOnTheFrameItReappears) {
    gs->Pause(true);
    enemies().stageEnemyAmount = 0; // only the monsters of this test
    player().transform().setPosition(GetParam());
    std::vector<MobControl*> mobs;
    for (int i = 0; i < enemyManager::maxPerKind; ++i) {
        MobControl* m = spawn(Mob::mob_mam);
        ASSERT_NE(m, nullptr);
        m->transform().setPosition(playerPos() + Vector3{40, static_cast<float>(i), 0});
        mobs.push_back(m);
    }
    // Ten seconds of life: most of it far off, the last moments close by, so none is recycled.
    gs->Pause(false);
    seconds(9.5);
    for (MobControl* m : mobs) {
        m->transform().setPosition(playerPos() + Vector3{4, 0, 0});
        m->setFrozen(5);
    }
    seconds(0.8);
    gs->Pause(true);
    int old = 0;
    for (MobControl* m : mobs) {
        old += m->IsUse() && m->Age() > 10 ? 1 : 0;
        m->enemyDie();
    }
    ASSERT_GE(old, 10);
    for (int i = 0; i < enemyManager::maxPerKind; ++i) {
        MobControl* m = spawn(Mob::mob_mam);
        ASSERT_NE(m, nullptr) << "spawn " << i << " vanished at once";
        EXPECT_NEAR(m->PlayerDist(), enemyManager::spawnRadius, 0.1f);
    }
    EXPECT_EQ(mobsOf(Mob::mob_mam).size(), mobs.size());
}

INSTANTIATE_TEST_SUITE_P(Enemies, OldMonsterReuse,
                         ::testing::Values(Vector3{0, 0, 0}, Vector3{537.3f, -412.9f, 0},
                                           Vector3{-3120.6f, 2907.1f, 0}));

TEST_F(Monsters, AnExplodingMonsterHurtsOnceOnArrivalAndGivesNoCredit) {
    player().IsInvinc(false);
    gs->Pause(true);
    MobControl* m = spawn(Mob::mob_fire);
    ASSERT_NE(dynamic_cast<MobExplosion*>(m), nullptr);
    m->transform().setPosition(playerPos() + Vector3{1.0f, 0, 0});
    const float before = player().Hp();
    gs->Pause(false);
    // Stop at its end: the spawner may reuse the instance afterwards.
    for (int i = 0; i < 60 && m->IsUse(); ++i)
        frames(1);
    EXPECT_FALSE(m->IsUse());
    EXPECT_FLOAT_EQ(player().Hp(), before - m->Att() * player().DamageFactor());
    EXPECT_EQ(gs->MobKill(), 0);
}

} // namespace
} // namespace pellora
