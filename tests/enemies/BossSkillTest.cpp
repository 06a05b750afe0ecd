// The five bosses' skills as the snowman meets them: where the shots fly, which direction a skill
// keeps, and what ends it.
#include "enemies/BossFixture.h"
#include "enemies/EnSkillControl.h"
#include "enemies/bossBearCtrl.h"
#include "enemies/bossButterflyCtrl.h"
#include "enemies/bossFlowerControl.h"
#include "enemies/bossOwlCtrl.h"
#include "enemies/bossScareCrowCtrl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

namespace pellora {
namespace {

using S = bossControl::stat;

// The skill tests share one way of watching: a predicate passed to until runs before each frame is
// stepped, so work done inside it, such as collecting shots, happens once a frame for as long as
// the wait lasts.
struct BossSkills : BossFixture {
    // Steps until `b` enters `skill`, at most a minute of chasing.
    void waitFor(bossControl& b, S skill) {
        // An ASSERT returns from the function it stands in, which is why this helper is void; it
        // ends the helper, not the test that called it.
        ASSERT_TRUE(until([&] { return b.Stat() == skill; }, 60));
    }
    // The shots of `kind` launched since the last look: in use now and not at the last look (a
    // pooled shot that hit the snowman may fly again); `seen` holds the last look.
    std::vector<EnSkillControl*> fresh(EnShot kind, std::set<EnSkillControl*>& seen) {
        // With A and B in the last look and B and C flying now, C is returned and the last look
        // becomes B and C. Should A fly again later, it counts as new. A shot that lands and
        // relaunches between two looks goes unnoticed, so counting needs a look every frame.
        std::vector<EnSkillControl*> out;
        std::set<EnSkillControl*> now;
        for (EnSkillControl* s : shotsOf(kind)) {
            now.insert(s);
            if (!seen.contains(s)) out.push_back(s);
        }
        // The last look is replaced, not added to; otherwise a pooled shot would count only on its
        // first flight.
        seen = std::move(now);
        return out;
    }
};

// The shorter way round the circle, in [0, 180]: for 350 and 10 the difference is 340, which is
// over 180, so the gap is 20.
float angleGap(float a, float b) {
    float d = std::fmod(std::fabs(a - b), 360.0f);
    return d > 180 ? 360 - d : d;
}

TEST_F(BossSkills, TheButterflysFirstSpiralShotFliesStraightUpAndTheRestScatter) {
    auto* b = summon<bossButterflyCtrl>(Boss::boss_butterfly, {0, 4, 0});
    waitFor(*b, S::skill0);
    frames(1);
    EXPECT_FLOAT_EQ(b->AnimationSpeed(), 2) << "it flaps twice as fast while it casts";
    // Cutting at the dash drops the view, since the butterfly has a front and a back trace. A name
    // without a dash would make substr throw.
    EXPECT_EQ(b->CurAnimation().substr(b->CurAnimation().find('-')), "-trace");
    std::set<EnSkillControl*> seen;
    std::vector<EnSkillControl*> order;
    ASSERT_TRUE(until(
        [&] {
            // Appending frame by frame keeps the launch order, so order[0] is the spiral's first
            // shot.
            for (EnSkillControl* s : fresh(EnShot::bfly_bgPoison, seen))
                order.push_back(s);
            return order.size() >= static_cast<std::size_t>(bossButterflyCtrl::sk_A_shotCnt);
        },
        3));
    const Vector3 start = order[0]->transform().position();
    frames(10);
    const Vector3 now = order[0]->transform().position();
    // An unchanged x with a growing y is what makes the flight straight up.
    EXPECT_NEAR(now.x, start.x, 1e-3f);
    EXPECT_GT(now.y, start.y);
    std::set<int> bearings;
    // Starts at 1 to leave out the upright first shot. Bearings are cut to whole degrees, so
    // passing takes at least six different ones.
    for (std::size_t i = 1; i < order.size(); ++i)
        bearings.insert(static_cast<int>(bearing(*order[i])));
    EXPECT_GT(bearings.size(), 5u) << "later shots take random bearings";
}

TEST_F(BossSkills, APausedRunHoldsTheSpiralAndTheTeleportsBetweenSteps) {
    auto* b = summon<bossButterflyCtrl>(Boss::boss_butterfly, {0, 4, 0});
    std::set<S> held;
    // Counts both kinds of poison, so the same check serves whichever skill is being held.
    auto poison = [&] {
        return shotsOf(EnShot::bfly_bgPoison).size() + shotsOf(EnShot::bfly_smPoison).size();
    };
    // Whichever skill comes first, then the other.
    while (held.size() < 2) {
        ASSERT_TRUE(until(
            [&] { return (b->Stat() == S::skill0 || b->Stat() == S::skill1) && !held.contains(b->Stat()); },
            120));
        const S skill = b->Stat();
        SCOPED_TRACE(statName(skill));
        // A third of a second in, the skill is under way but not over.
        frames(20);
        gs->whenPause();
        const std::size_t shots = poison();
        const Vector3 at = b->transform().position();
        // Frames go on being stepped while the run is paused. A skill timer that ignored the pause
        // would launch shots or move the butterfly in these two seconds.
        seconds(2);
        EXPECT_EQ(poison(), shots);
        EXPECT_EQ(b->transform().position(), at);
        EXPECT_EQ(b->Stat(), skill);
        gs->whenResume();
        // Waiting for the chase to return proves that the skill resumes and finishes, and lets the
        // next round begin outside it.
        ASSERT_TRUE(until([&] { return b->Stat() == S::Trace; }, 3));
        held.insert(skill);
    }
}

TEST_F(BossSkills, TheButterflysTeleportsStayWithinReachOfHomeAndFirePairs) {
    auto* b = summon<bossButterflyCtrl>(Boss::boss_butterfly, {0, 4, 0});
    waitFor(*b, S::skill1);
    std::set<EnSkillControl*> seen;
    std::vector<float> bearings;
    float farthest = 0;
    ASSERT_TRUE(until(
        [&] {
            // Sampled every frame, because a look at the end alone would miss the earlier
            // teleports.
            farthest = std::fmax(farthest, Vector3::distance(b->transform().position(), b->HomePos()));
            for (EnSkillControl* s : fresh(EnShot::bfly_smPoison, seen))
                bearings.push_back(bearing(*s));
            return b->Stat() != S::skill1;
        },
        5));
    EXPECT_LE(farthest, bossButterflyCtrl::teleportRadius + 0.01f);
    ASSERT_EQ(bearings.size(), 4u * 6u) << "four teleports, three pairs each";
    // Each pair straddles one of three directions a third of a turn apart by ten degrees: 0, 120
    // and 240. The index modulo 6 relies on the shots being collected in launch order.
    const float expected[] = {350, 10, 110, 130, 230, 250};
    for (std::size_t i = 0; i < bearings.size(); ++i)
        EXPECT_LT(angleGap(bearings[i], expected[i % 6]), 0.01f) << i;
    EXPECT_EQ(b->Stat(), S::Trace);
}

TEST_F(BossSkills, ThornVolleysInterleaveByEighteenDegrees) {
    auto* f = summon<bossFlowerControl>(Boss::boss_flower, {0, 4, 0});
    const Vector3 spot = f->transform().position();
    waitFor(*f, S::skill0);
    std::set<EnSkillControl*> seen;
    std::vector<std::vector<float>> volleys;
    ASSERT_TRUE(until(
        [&] {
            auto made = fresh(EnShot::flower_thorn, seen);
            // All thorns first seen in one frame form one volley; frames without new thorns add
            // nothing.
            if (!made.empty()) {
                volleys.emplace_back();
                for (EnSkillControl* s : made)
                    volleys.back().push_back(bearing(*s));
            }
            return volleys.size() >= 4;
        },
        3));
    for (std::size_t n = 0; n < volleys.size(); ++n) {
        SCOPED_TRACE(n);
        ASSERT_EQ(volleys[n].size(), 10u);
        // Ten thorns stand 36 degrees apart, so the remainder by 36 is the volley's offset: 72
        // leaves 0 in an even volley, 54 leaves 18 in an odd one.
        for (const float a : volleys[n])
            EXPECT_LT(angleGap(std::fmod(a, 36.0f), n % 2 ? 18.0f : 0.0f), 0.01f) << a;
    }
    EXPECT_EQ(f->transform().position(), spot) << "the flower never leaves its spot";
}

TEST_F(BossSkills, TheFlowerCastsOnlyWithTheSnowmanInRangeAndStrikesWithinTwoSeconds) {
    auto* f = summon<bossFlowerControl>(Boss::boss_flower, {0, 9, 0});
    seconds(8);
    EXPECT_EQ(f->Stat(), S::Idle);
    EXPECT_FALSE(f->IsNormalPlay());
    EXPECT_TRUE(shotsOf(EnShot::flower_thorn).empty());
    EXPECT_TRUE(shotsOf(EnShot::flower_mine).empty());
    player().transform().setPosition(f->transform().position() + Vector3{0, -5, 0});
    int waited = 0;
    // The cap of 180 frames ends the loop even if no strike comes; the checks below then report
    // it.
    while (!f->IsNormalPlay() && waited < 180) {
        frames(1);
        ++waited;
    }
    EXPECT_TRUE(f->IsNormalPlay());
    // Two seconds at 60 frames each, with two frames of slack.
    EXPECT_LE(waited, 2 * 60 + 2);
    EXPECT_EQ(f->HeadPicture(), 1) << "the striking face";
}

TEST_F(BossSkills, TheBearsVolleysOfOneSwipeKeepOneDirection) {
    auto* b = summon<bossBearCtrl>(Boss::boss_bear, {0, 4, 0});
    waitFor(*b, S::skill1);
    std::set<EnSkillControl*> seen;
    // This look also stores the first volley in seen, so that the next one found is the second.
    ASSERT_TRUE(until([&] { return !fresh(EnShot::bear_shot, seen).empty(); }, 2));
    const int locked = b->NowDir();
    ASSERT_GE(locked, 0);
    // The snowman runs round to the other side before the second volley.
    const Vector3 at = b->transform().position();
    // Mirrors the snowman through the bear: with the bear at y 4 and the snowman at y 0, it lands
    // at y 8. A bear that aimed afresh would now turn round.
    player().transform().setPosition(at + (at - playerPos()));
    std::vector<EnSkillControl*> second;
    ASSERT_TRUE(until(
        [&] {
            second = fresh(EnShot::bear_shot, seen);
            return !second.empty();
        },
        2));
    EXPECT_EQ(b->NowDir(), locked);
    ASSERT_EQ(second.size(), static_cast<std::size_t>(bossBearCtrl::skillB_cnt));
    const float aim = locked * 90.0f; // up, right, down, left clockwise from up
    for (EnSkillControl* s : second)
        EXPECT_LE(angleGap(bearing(*s), aim), bossBearCtrl::spread + 1.0f);
    ASSERT_TRUE(until([&] { return b->Stat() == S::Trace; }, 2));
    EXPECT_EQ(b->NowDir(), -1) << "the lock ends with the swipe";
}

TEST_F(BossSkills, TheBearsSlamHurtsAndSlowsOnlyWithinFiveAtTheBlow) {
    // A sturdy snowman that the bear's body and paws cannot kill before its second slam.
    player().MaxHp(1e6f);
    player().getHealed(1e6f);
    player().IsInvinc(false);
    auto* b = summon<bossBearCtrl>(Boss::boss_bear, {0, 4, 0});
    waitFor(*b, S::skill0);
    // Inside the warning ring when it shows, out of reach when it bursts.
    player().transform().setPosition(b->transform().position() + Vector3{0, -6, 0});
    const float before = player().Hp();
    // The slam falls within the skill, so once the state has changed, unchanged hit points and
    // speed prove that it missed.
    ASSERT_TRUE(until([&] { return b->Stat() != S::skill0; }, 3));
    EXPECT_FLOAT_EQ(player().Hp(), before);
    EXPECT_FLOAT_EQ(player().BuffStt(eBuff::speed), 1);
    // Next slam with the snowman beside it.
    player().transform().setPosition(b->HomePos() + Vector3{0, -3, 0});
    waitFor(*b, S::skill0);
    player().transform().setPosition(b->transform().position() + Vector3{0, -2, 0});
    const float hp = player().Hp();
    // The slow marks the slam; lost hit points alone could come from touching the body.
    ASSERT_TRUE(until([&] { return player().BuffStt(eBuff::speed) < 1; }, 3));
    EXPECT_LT(player().Hp(), hp);
    EXPECT_FLOAT_EQ(player().BuffStt(eBuff::speed), bossBearCtrl::slowVal);
}

TEST_F(BossSkills, TheOwlsChargeKeepsItsFirstDirection) {
    auto* o = summon<bossOwlCtrl>(Boss::boss_owl, {0, 5, 0});
    waitFor(*o, S::skill1);
    const Vector3 dir = o->SkillB_Dir();
    EXPECT_NEAR(dir.magnitude(), 1, 1e-4f);
    // The snowman sidesteps at once.
    player().transform().setPosition(playerPos() + Vector3{dir.y, -dir.x, 0} * 4);
    const Vector3 from = o->transform().position();
    frames(20);
    const Vector3 moved = o->transform().position() - from;
    // Guards the normalizing below against a owl that has hardly moved.
    ASSERT_GT(moved.magnitude(), 0.3f);
    EXPECT_NEAR(moved.normalized().x, dir.x, 1e-3f);
    EXPECT_NEAR(moved.normalized().y, dir.y, 1e-3f);
    // Twenty frames are a third of a second. The product is already a float when it meets 20 / 60,
    // so no integer division takes place.
    EXPECT_NEAR(moved.magnitude(), o->Speed() * bossOwlCtrl::chargeSpeed * 20 / 60, o->Speed() * 0.05f);
    ASSERT_TRUE(until([&] { return !o->Bmove(); }, 3)) << "stompEnd stops it";
    ASSERT_TRUE(until([&] { return o->Stat() == S::Trace; }, 2)) << "endMotion ends it";
}

TEST_F(BossSkills, TheOwlsWingsThrowFourFeathersTheFourWays) {
    auto* o = summon<bossOwlCtrl>(Boss::boss_owl, {0, 5, 0});
    waitFor(*o, S::skill0);
    std::set<EnSkillControl*> seen;
    std::vector<EnSkillControl*> made;
    ASSERT_TRUE(until(
        [&] {
            made = fresh(EnShot::owl_shot, seen);
            return !made.empty();
        },
        2));
    // The list holds only the first frame that had feathers, so the count also demands that they
    // leave together.
    ASSERT_EQ(made.size(), static_cast<std::size_t>(bossOwlCtrl::skillA_fireCount));
    ASSERT_TRUE(until([&] { return o->Stat() == S::Trace; }, 2));
}

TEST_F(BossSkills, TheScarecrowLobsSevenFireShotsOrJumpsIntoRingsOfFire) {
    auto* c = summon<bossScareCrowCtrl>(Boss::boss_scarecrow, {0, 4, 0});
    // Each kind needs its own last look: a shared set would be overwritten by the other kind, and
    // shots still flying would count again.
    std::set<EnSkillControl*> seenShots;
    std::set<EnSkillControl*> seenRings;
    for (const S skill : {S::skill0, S::skill1}) {
        SCOPED_TRACE(statName(skill));
        waitFor(*c, skill);
        std::size_t shots = 0;
        std::size_t rings = 0;
        ASSERT_TRUE(until(
            [&] {
                shots += fresh(EnShot::scarecrow_shot, seenShots).size();
                rings += fresh(EnShot::scare_fire, seenRings).size();
                return c->Stat() == S::Trace;
            },
            4));
        // Shots launched after the return to the chase are still counted.
        seconds(1);
        shots += fresh(EnShot::scarecrow_shot, seenShots).size();
        EXPECT_EQ(shots, skill == S::skill0 ? static_cast<std::size_t>(bossScareCrowCtrl::fireShotCnt) : 0u);
        EXPECT_EQ(rings, skill == S::skill1 ? 1u : 0u);
    }
}

} // namespace
} // namespace pellora
