// Buffs, boss rewards and poison on the snowman of a running scene.
#include "support/RunFixture.h"

#include "enemies/enemyManager.h"
#include "foundation/dotDmg.h"
#include "player/BuffParticleManager.h"

namespace pellora {

namespace {

using Buffs = RunFixture;
using Term = BuffEffect::buffTermType;

// Checks the timed and untimed effects on the player's stats in a running scene, and the poison
// timer on its own. The Buffs tests start a run, apply effects, let game time pass with seconds()
// and read the combined factor from BuffStt, where effects on one stat multiply and 1 means none
// is left. The Poison tests need no scene and feed dotDmg fixed frame times directly.
TEST_F(Buffs, TwoBearBlowsOneSecondApartStackUntilTheFirstEnds) {
    startRun();
    player().setDeBuff(eBuff::speed, 3, 0.8f, Term::term);
    seconds(1);
    player().setDeBuff(eBuff::speed, 3, 0.8f, Term::term);
    EXPECT_NEAR(player().BuffStt(eBuff::speed), 0.64f, 1e-5f);
    // Now at 2.9 s, just before the first effect ends at 3 s. At 3.1 s only the second is left,
    // giving 0.8, and at 4.1 s both are gone.
    seconds(1.9);
    EXPECT_NEAR(player().BuffStt(eBuff::speed), 0.64f, 1e-5f);
    seconds(0.2);
    EXPECT_NEAR(player().BuffStt(eBuff::speed), 0.8f, 1e-5f);
    seconds(1);
    EXPECT_FLOAT_EQ(player().BuffStt(eBuff::speed), 1.0f);
    EXPECT_TRUE(player().BuffList().empty());
}

TEST_F(Buffs, ASecondButterflyLengthensTheRewardInsteadOfStackingIt) {
    startRun();
    // No monsters: a kill's level-up choice would hold the run paused and the reward with it.
    gs->EnemyMng()->StopAllCoroutines();
    const float att = player().Att();
    player().getNamedBuff(Boss::boss_butterfly);
    player().getNamedBuff(Boss::boss_butterfly);
    // Two rewards still give 1.2, not 1.44: the second only extends the one entry in the list, to
    // 60 seconds.
    EXPECT_NEAR(player().BuffStt(eBuff::att), 1.2f, 1e-5f);
    ASSERT_EQ(player().BuffList().size(), 1u);
    EXPECT_NEAR(*player().BuffList()[0]->Term(), 60, 1e-3f);
    EXPECT_NEAR(player().Att(), att * 1.2f, 1e-4f);
    ASSERT_NE(player().bffParticle->Particle(BuffEffect::buffNamed::Attack), nullptr);
    EXPECT_TRUE(player().bffParticle->Particle(BuffEffect::buffNamed::Attack)->activeSelf());
    seconds(61);
    EXPECT_FLOAT_EQ(player().BuffStt(eBuff::att), 1.0f);
    EXPECT_FALSE(player().bffParticle->Particle(BuffEffect::buffNamed::Attack)->activeSelf());
}

TEST_F(Buffs, ASwampSlowsWithoutTimeUntilItIsRemovedByHand) {
    startRun();
    // The duration of 1 does not count with an infinite term, as the check after five seconds
    // shows. The returned pointer is kept because removal by hand asks for it.
    BuffEffect* swamp = player().setDeBuff(eBuff::speed, 1, 0.8f, Term::infinity);
    ASSERT_NE(swamp, nullptr);
    seconds(5);
    EXPECT_NEAR(player().BuffStt(eBuff::speed), 0.8f, 1e-5f);
    player().manualRemoveDeBuff(swamp);
    EXPECT_FLOAT_EQ(player().BuffStt(eBuff::speed), 1.0f);
}

TEST_F(Buffs, BuffsEndingInTheSameFrameKeepTheRestAndRecomputeBothSlots) {
    startRun();
    player().setDeBuff(eBuff::att, 1, 2, Term::term);
    player().setDeBuff(eBuff::def, 1, 2, Term::term);
    // This one outlasts the two before it. When they end together after one second, attack falls
    // from 2 * 1.5 = 3 to 1.5 and defence returns to 1.
    player().setDeBuff(eBuff::att, 5, 1.5f, Term::term);
    seconds(1.1);
    EXPECT_NEAR(player().BuffStt(eBuff::att), 1.5f, 1e-5f);
    EXPECT_FLOAT_EQ(player().BuffStt(eBuff::def), 1.0f);
    EXPECT_EQ(player().BuffList().size(), 1u);
}

TEST_F(Buffs, TheScarecrowRewardAddsAtLeastFiveHitPointsASecond) {
    startRun();
    // No monsters: a kill's level-up choice would hold the run paused and the reward with it.
    gs->EnemyMng()->StopAllCoroutines();
    const float before = player().Hpgen();
    player().getNamedBuff(Boss::boss_scarecrow);
    EXPECT_NEAR(player().Hpgen() - before, 5, 1e-3f);
    seconds(31);
    EXPECT_NEAR(player().Hpgen(), before, 1e-4f);
}

TEST_F(Buffs, RaisedDefenceCutsTheDamageTaken) {
    startRun();
    const float plain = player().DamageFactor();
    player().setDeBuff(eBuff::def, 60, 2, Term::term);
    // A defence factor of 2 halves the share of damage that gets through.
    EXPECT_NEAR(player().DamageFactor(), plain / 2, 1e-5f);
    // Pick-up defence bonuses lower the factor too, down to the floor.
    player().getAddStat(0, 5);
    EXPECT_FLOAT_EQ(player().DamageFactor(), PlayerCtrl::minDamageShare);
}

TEST_F(Buffs, IgnoringDefenceAHitOfFiftyTakesFifty) {
    startRun();
    const float hp = player().Hp();
    player().getDamaged(50, true);
    EXPECT_FLOAT_EQ(player().Hp(), hp - 50);
}

TEST(Poison, TicksAboutOncePerSecondAndARepoisoningRestartsTheDuration) {
    dotDmg dot;
    dot.setDotDmg(1.5f, 3);
    const float dt = 1.0f / 60;
    std::vector<float> ticks;
    // 420 frames of 1/60 s cover seven seconds, past any tick still due.
    for (int f = 1; f <= 60 * 7; ++f) {
        if (f == 120) dot.setDotDmg(1.5f, 3); // hit again at 2 s
        // Returns the damage only in a frame where a tick falls due, and zero otherwise.
        if (const float d = dot.dotDmging(dt); d > 0) {
            EXPECT_FLOAT_EQ(d, 1.5f);
            ticks.push_back(f * dt);
        }
    }
    ASSERT_GE(ticks.size(), 4u);
    EXPECT_NEAR(ticks.front(), 1.0f, 0.05f);
    // Poisoned again at 2 s for 3 s, it ends at 5 s. A last tick after 3.9 s proves the restart,
    // since the first dose alone would be over at 3 s.
    EXPECT_LT(ticks.back(), 5.05f);
    EXPECT_GT(ticks.back(), 3.9f);
    EXPECT_FALSE(dot.Used());
}

TEST(Poison, EndsAfterItsDuration) {
    dotDmg dot;
    dot.setDotDmg(1.5f, 3);
    int n = 0;
    for (int f = 0; f < 60 * 10; ++f)
        if (dot.dotDmging(1.0f / 60) > 0) ++n;
    EXPECT_EQ(n, 2); // at about 1 s and 2 s; the third would come just after 3 s
}

} // namespace

} // namespace pellora
