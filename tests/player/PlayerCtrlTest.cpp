// The snowman's controller in a running scene: the skill loop around a revival, movement dust,
// healing, hits and the short invulnerability.
#include "support/RunFixture.h"

#include "enemies/enemyManager.h"

namespace pellora {

namespace {

using PlayerControl = RunFixture;
using Term = BuffEffect::buffTermType;

TEST_F(PlayerControl, AfterARevivalBuffsAgeAtTheirOwnPace) {
    startRun(3, [](UserGameData& u) { u.RemoveAd(true); });
    gs->EnemyMng()->StopAllCoroutines();
    clock().RecordTime(500);
    player().getDamaged(1e7f, true);
    seconds(4);
    ASSERT_FALSE(gs->GameOver());
    ASSERT_FALSE(player().IsDie());
    // One skill loop after the revival: a one-second buff lasts one second, not half of one.
    player().setDeBuff(eBuff::att, 1, 2, Term::term);
    seconds(0.8);
    EXPECT_NEAR(player().BuffStt(eBuff::att), 2.0f, 1e-5f);
    seconds(0.4);
    EXPECT_FLOAT_EQ(player().BuffStt(eBuff::att), 1.0f);
}

} // namespace

} // namespace pellora
