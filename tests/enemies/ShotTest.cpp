// Enemy shots: straight flights and their spread, the owl's shrinking feather, lobbed arcs and
// their landing effects, the rings of fire, pooling and the shooter's fire.
#include "EnemyFixture.h"

#include "enemies/EnSecondEffCtrl.h"
#include "enemies/EnSkill_Curved.h"
#include "enemies/EnSkill_Proj.h"
#include "enemies/EnStaticControl.h"
#include "enemies/MobShooter.h"
#include "foundation/DataManager.h"
#include "foundation/gameValues.h"

#include <algorithm>
#include <cmath>

namespace pellora {
namespace {

using Shots = EnemyFixture;

// Far from the snowman, so that no shot meets it unless a test wants it to.
constexpr Vector3 away{60, 60, 0};

// Steps until the shot is back in the pool; answers the seconds it took (capped at `limit`).
template <typename F> float flyUntilPooled(RunFixture& run, EnSkillControl& shot, float limit, F&& each) {
    float t = 0;
    // A shot that never ends stops the loop at `limit`, and the returned time then fails the
    // caller's check instead of hanging the test.
    while (shot.IsUse() && t < limit) {
        run.frames(1);
        t += static_cast<float>(RunFixture::frame);
        // Also runs after the frame in which the shot went back to the pool, so a callback that
        // reads the shot must check IsUse() first.
        each();
    }
    return t;
}

class StraightFlight : public EnemyFixture, public ::testing::WithParamInterface<EnShot> {};

TEST_P(StraightFlight, EveryStraightShotFliesTheSameDistanceWhateverItsSpeed) {
    const EnShot kind = GetParam();
    EnSkillControl* shot = shots().makeEnProj(kind, 5);
    ASSERT_NE(dynamic_cast<EnSkill_Proj*>(shot), nullptr);
    shot->transform().setPosition(playerPos() + away);
    const Vector3 start = shot->transform().position();
    shot->operation(90); // due right
    Vector3 last = start;
    const float t = flyUntilPooled(*this, *shot, 10, [&] {
        // Keeps the last position seen in flight, since a pooled shot's transform no longer tells
        // where the flight ended.
        if (shot->IsUse()) last = shot->transform().position();
    });
    const float tableSpeed = DataManager::GetTable<float>(DataTable::enproj, kind, EnProjValData::speed);
    // The table speed divides the life and multiplies the velocity, so it cancels out of the
    // distance. At a table speed of 2, a 2.5 s shot lives 1.25 s at twice the default speed and
    // still covers 2.5 times defaultProjSpeed.
    const float life = kind == EnShot::lightning ? 3.0f : 2.5f;
    EXPECT_NEAR(t, life / tableSpeed, 2 * RunFixture::frame);
    EXPECT_NEAR(shot->Speed(), gameValues::defaultProjSpeed * tableSpeed, 1e-4f);
    // The last recorded position lies a little before the end of the flight, hence a tolerance of
    // three frames of travel.
    EXPECT_NEAR(last.x - start.x, life * gameValues::defaultProjSpeed, 3 * RunFixture::frame * shot->Speed());
    EXPECT_NEAR(last.y, start.y, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Enemies, StraightFlight,
                         ::testing::Values(EnShot::fireball, EnShot::lightning, EnShot::bfly_bgPoison,
                                           EnShot::flower_thorn, EnShot::bear_shot));

TEST_F(Shots, ASpreadShotDeviatesAtMostBySpreadAndAnUnspreadOneAimsExactly) {
    const Vector3 from = playerPos() + away;
    const Vector3 target = from + Vector3{3, 4, 0}; // bearing atan2(3, 4)
    // A bearing counts from straight up towards the right, so x comes first in atan2: (3, 4) gives
    // about 36.87 degrees.
    const float aim = std::atan2(3.0f, 4.0f) * 180 / 3.14159265f;
    float widest = 0;
    for (int i = 0; i < 200; ++i) {
        EnSkillControl* s = shots().makeEnProj(EnShot::fireball, 1);
        s->transform().setPosition(from);
        s->operation(target, 60);
        // The transform turns the opposite way to a bearing, hence the minus sign. Bearings stay
        // between about -23 and 97 degrees here, so a plain difference needs no wrapping at 180.
        const float deviation = -s->transform().rotation() - aim;
        EXPECT_LE(std::fabs(deviation), 60.001f);
        widest = std::max(widest, std::fabs(deviation));
        // Frees the shot, so the next round can reuse it instead of adding another instance.
        s->Destroy();
    }
    EXPECT_GT(widest, 40); // the spread is used, not ignored
    EnSkillControl* s = shots().makeEnProj(EnShot::fireball, 1);
    s->transform().setPosition(from);
    s->operation(target, 0);
    EXPECT_NEAR(-s->transform().rotation(), aim, 1e-3f);
}

TEST_F(Shots, AFreeShotOfTheSameKindIsReusedBeforeANewOneIsMade) {
    EnSkillControl* a = shots().makeEnProj(EnShot::fireball, 1);
    EnSkillControl* b = shots().makeEnProj(EnShot::lightning, 1);
    a->Destroy();
    // The only free shot is the fireball `a`, which is the wrong kind, so a third instance has to
    // be made and goes to the end of the list.
    EnSkillControl* c = shots().makeEnProj(EnShot::lightning, 2); // b is still in use
    EXPECT_NE(c, b);
    EXPECT_EQ(c, shots().EnProjList().back());
    EXPECT_EQ(shots().makeEnProj(EnShot::fireball, 3), a);
    // Reuse must bring the new damage, not the 1 that `a` was first made with.
    EXPECT_FLOAT_EQ(a->Dmg(), 3);
    EXPECT_EQ(shots().EnProjList().size(), 3u);
}

TEST_F(Shots, TheOwlFeatherIsHalfItsSizeAfterSixSecondsThenVanishes) {
    EnSkillControl* s = shots().makeEnProj(EnShot::owl_shot, 1);
    s->transform().setPosition(playerPos() + away);
    s->operation({0, 1, 0}, 0);
    float lastScale = 1;
    const float t = flyUntilPooled(*this, *s, 8, [&] {
        // Read only while the feather is in use, so that a size restored on pooling cannot replace
        // the last one seen in flight.
        if (s->IsUse()) lastScale = s->transform().localScale().x;
    });
    EXPECT_NEAR(t, 6, 2 * RunFixture::frame);
    EXPECT_NEAR(lastScale, 0.5f, 0.01f);
    // A reused feather starts at its full size again.
    EnSkillControl* again = shots().makeEnProj(EnShot::owl_shot, 1);
    // Being the same instance is what gives the size check its meaning: a newly made feather would
    // be at full size anyway.
    EXPECT_EQ(again, s);
    EXPECT_FLOAT_EQ(again->transform().localScale().x, 1);
}

TEST_F(Shots, ALobbedShotLandsAfterDestOverSpeedAndPeaksAtDestHalfway) {
    auto* s = dynamic_cast<EnSkill_Curved*>(shots().makeEnProj(EnShot::banana, 4));
    ASSERT_NE(s, nullptr);
    const Vector3 from = playerPos() + away;
    s->transform().setPosition(from);
    s->operation(from + Vector3{4, 0, 0}, 0);
    // Dest is half the distance to the target: 4 units give 2.
    EXPECT_FLOAT_EQ(s->Dest(), 2);
    float t = 0, peak = 0, peakAt = 0;
    while (!s->Landed() && t < 5) {
        frames(1);
        t += static_cast<float>(frame);
        // Remembers the highest point and how far along x it was reached; both should come out
        // near 2 for this throw.
        if (s->Height() > peak) {
            peak = s->Height();
            peakAt = s->transform().position().x - from.x;
        }
    }
    // The shot counts as landed at 99 percent of Dest / Speed, so at a speed of 1 it would be down
    // after 1.98 s.
    EXPECT_NEAR(t, 0.99f * s->Dest() / s->Speed(), 3 * frame);
    EXPECT_NEAR(peak, 2, 0.02f);
    EXPECT_NEAR(peakAt, 2, 0.1f);
    // The landing place is the target itself, with none of the slack that the time and the peak
    // are allowed.
    EXPECT_NEAR(s->transform().position().x - from.x, 4, 1e-4f);
    // The peel lies for 2 s, then the shot returns to the pool.
    EXPECT_TRUE(s->IsUse());
    EXPECT_TRUE(s->eff->gameObject().activeSelf());
    // 1.9 s and then 0.2 s more bracket the 2 s the peel lies there.
    seconds(1.9);
    EXPECT_TRUE(s->IsUse());
    seconds(0.2);
    EXPECT_FALSE(s->IsUse());
}

// Lands a mine `offset` away from the snowman and answers it.
EnSkill_Curved* landMine(EnemyFixture& f, Vector3 offset) {
    auto* s = dynamic_cast<EnSkill_Curved*>(f.shots().makeEnProj(EnShot::flower_mine, 7));
    const Vector3 at = f.playerPos() + offset;
    s->transform().setPosition(at);
    // Start and target coincide, so the flight has no distance to cover and three frames are
    // enough to land.
    s->operation(at, 0); // lands where it stands
    f.frames(3);
    return s;
}

TEST_F(Shots, AnUntouchedMineVanishesAfter12Seconds) {
    EnSkill_Curved* s = landMine(*this, away);
    // The 12 seconds count for a mine that lies on the ground, so the landing is confirmed before
    // the wait.
    ASSERT_TRUE(s->Landed());
    seconds(11.9);
    EXPECT_TRUE(s->IsUse());
    seconds(0.2);
    EXPECT_FALSE(s->IsUse());
}

TEST_F(Shots, ATouchedMineHurtsOnceAndVanishes) {
    player().IsInvinc(false);
    // Read before landMine(), which already runs three frames in which the mine could go off under
    // the snowman.
    const float before = player().Hp();
    EnSkill_Curved* s = landMine(*this, {0, 0, 0});
    frames(2);
    EXPECT_FALSE(s->IsUse());
    EXPECT_FLOAT_EQ(player().Hp(), before - 7 * player().DamageFactor());
}

TEST_F(Shots, TheLastRingOfFireStandsAt11TimesTheBaseOffsetsAndTheAreaLasts3point6Seconds) {
    auto* area = dynamic_cast<EnStaticControl*>(shots().makeEnProj(EnShot::scare_fire, 3));
    ASSERT_NE(area, nullptr);
    const Vector3 home = playerPos() + away;
    area->transform().setPosition(home);
    area->operation(0);
    // The length of the first base offset is the unit in which the rings are measured; it must not
    // be zero, as the distances are divided by it.
    const float base = area->Vec()[0].magnitude();
    ASSERT_GT(base, 0);
    float widest = 0, biggest = 0;
    const float t = flyUntilPooled(*this, *area, 6, [&] {
        for (auto* rings : {&area->fires0, &area->fires1})
            for (Transform* f : *rings) {
                // A flame scaled to nothing is not showing, so its position must not count towards
                // the widest ring.
                if (f->localScale().x <= 0) continue;
                // Dividing by the base length makes the result independent of the offsets' actual
                // size: a flame 11 base lengths from the centre reads 11.
                widest = std::max(widest, Vector3::distance(f->position(), home) / base);
                biggest = std::max(biggest, f->localScale().x);
            }
    });
    EXPECT_NEAR(widest, 11, 1e-3f);
    EXPECT_NEAR(biggest, 1.5f, 1e-3f);
    // The slack is 24 frames, against 2 for the single flights above.
    EXPECT_NEAR(t, 3.6f, 12 * 2 * frame);
}

TEST_F(Shots, AFrozenShooterKeepsShooting) {
    gs->Pause(true);
    auto* monkey = dynamic_cast<MobShooter*>(spawn(Mob::mob_monkey));
    ASSERT_NE(monkey, nullptr);
    EXPECT_EQ(monkey->shotType, EnShot::banana);
    EXPECT_TRUE(monkey->isCurved);
    monkey->transform().setPosition(playerPos() + Vector3{3, 0, 0}); // within lobbing range
    // Freezes it for longer than the test waits, so it also stays at 3 units.
    monkey->setFrozen(10);
    gs->Pause(false);
    // Slightly more than one shooting interval, enough for the first shot to fall due.
    seconds(monkey->Pspeed() + 0.1f);
    ASSERT_NE(monkey->LastShot(), nullptr);
    EXPECT_EQ(monkey->LastShot()->getType(), EnShot::banana);
    EXPECT_FLOAT_EQ(monkey->LastShot()->Dmg(), monkey->Att());
    // Still frozen at the end, so the shot was fired during the freeze and not after a thaw.
    EXPECT_TRUE(monkey->IsFrozen());
}

TEST_F(Shots, ALobbingShooterHoldsItsFireBeyondFiveUnits) {
    gs->Pause(true);
    auto* monkey = dynamic_cast<MobShooter*>(spawn(Mob::mob_monkey));
    monkey->transform().setPosition(playerPos() + Vector3{9, 0, 0});
    monkey->setFrozen(10); // keeps it out of range
    gs->Pause(false);
    seconds(monkey->Pspeed() + 0.5f);
    EXPECT_EQ(monkey->LastShot(), nullptr);
    // The shooting timer has run past its interval, so a shot was due and was held back by the
    // distance, not by lack of time.
    EXPECT_GT(monkey->ShootTime(), monkey->Pspeed());
}

} // namespace
} // namespace pellora
