// The special skills: the hail shower and its stones, the ice shield, the ice age, the blizzard,
// the ice tornado and the pet, in a quiet run with targets placed by the test.
#include "SpecialFixture.h"

#include "enemies/MobControl.h"
#include "enemies/enemyManager.h"
#include "platform/SpriteRenderer.h"
#include "platform/particles/Snowfall.h"
#include "player/SpetCtrl.h"
#include "player/hailSkill.h"
#include "player/shield.h"
#include "player/tornado.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace pellora {
namespace {

using Specials = SpecialFixture;

// Picks the stones now in use, since the pool's list also keeps the released ones. The pointers
// still belong to the pool.
std::vector<hailSkill*> stonesInUse(playerSkillManager& psm) {
    std::vector<hailSkill*> out;
    for (hailSkill* h : psm.HailList())
        if (h->IsUse()) out.push_back(h);
    return out;
}

// ---- Hail ---------------------------------------------------------------------------------------

TEST_F(Specials, AHailShowerOfFiveDropsItsStonesATenthOfASecondApartAroundTheSnowman) {
    startQuiet();
    skill& s = ready(SkillKeyList::hail);
    ASSERT_EQ(s.count, 5);
    const Vector3 at = playerPos();
    std::vector<int> dropFrames;
    std::vector<hailSkill*> seen;
    // Stepping one frame at a time dates each drop exactly. Five drops six frames apart span 24
    // frames, so 40 leave room for the whole shower.
    for (int f = 0; f < 40; ++f) {
        frames(1);
        for (hailSkill* h : stonesInUse(psm())) {
            // A stone is measured only on the frame it first shows up, when it has hardly left the
            // start of its fall; later its offset from the landing point would have shrunk.
            if (std::find(seen.begin(), seen.end(), h) != seen.end()) continue;
            seen.push_back(h);
            dropFrames.push_back(f);
            // It comes in from the upper right of its landing point, which lies around the snowman.
            const Vector3 from = h->transform().position() - h->Pos();
            EXPECT_NEAR(from.x, hailSkill::fallFrom.x, 0.05f);
            EXPECT_NEAR(from.y, hailSkill::fallFrom.y, 0.05f);
            EXPECT_LE(std::fabs(h->Pos().x - at.x), 2.0f);
            EXPECT_LE(std::fabs(h->Pos().y - at.y), 3.0f);
            // The hail skill's attack times the player's attack, and nothing more.
            EXPECT_FLOAT_EQ(h->Dmg(), s.att * player().Att());
        }
    }
    // Must hold before the gaps are compared, or a shower that dropped one stone or none would
    // pass the loop below without a check.
    ASSERT_EQ(dropFrames.size(), 5u);
    for (std::size_t i = 1; i < dropFrames.size(); ++i)
        EXPECT_EQ(dropFrames[i] - dropFrames[i - 1], 6) << "stone " << i; // 0.1 s at 60 frames a second
}

// Whatever lies under the landing point, one monster at most takes the damage. The boss is counted
// apart from the monsters, so that a hit on it can't pass for the one hit that is allowed.
TEST_F(Specials, AStoneHitsOneMonsterAtMostAndNeverABoss) {
    struct Case {
        const char* name;
        int monsters;
        bool boss;
    };
    const Case cases[] = {{"three monsters under it", 3, false},
                          {"a boss and a monster under it", 1, true},
                          {"only a boss under it", 0, true},
                          {"nothing under it", 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startQuiet();
        const Vector3 at = playerPos() + Vector3{1.5f, 2};
        // The monsters stand 0.1 apart, at x offsets -0.1, 0 and 0.1 from the landing point, so
        // that all three lie under the stone.
        std::vector<EnemyDummy*> mobs;
        for (int i = 0; i < c.monsters; ++i)
            mobs.push_back(enemyAt(at + Vector3{0.1f * static_cast<float>(i - 1), 0.05f}));
        EnemyDummy* boss = c.boss ? enemyAt(at + Vector3{0, -0.1f}, Tags::boss) : nullptr;
        hailSkill* stone = psm().getHail();
        ASSERT_NE(stone, nullptr);
        // Put at the start of its fall by hand, since no shower runs here; Init then gives it the
        // landing point and the damage of 7.
        stone->transform().setPosition(at + hailSkill::fallFrom);
        stone->Init(at, 7);
        seconds(0.5);
        std::size_t hits = 0;
        for (EnemyDummy* m : mobs)
            hits += m->hits.size();
        EXPECT_EQ(hits, 0u) << "nothing is hit while the stone falls";
        // Long enough for the landing and, when nothing was hit, for the mark to fade.
        seconds(2.5);
        // The dummies keep their whole record, so the count starts again from zero instead of
        // adding to the earlier one.
        hits = 0;
        for (EnemyDummy* m : mobs) {
            hits += m->hits.size();
            for (float h : m->hits)
                EXPECT_FLOAT_EQ(h, 7);
        }
        EXPECT_EQ(hits, c.monsters > 0 ? 1u : 0u);
        if (boss) {
            EXPECT_TRUE(boss->hits.empty());
        }
        EXPECT_FALSE(stone->IsUse()); // released by its hit, or when its mark has faded
        TearDown();
    }
}

TEST_F(Specials, TheSnowmansDeathReleasesTheStonesInTheAir) {
    startQuiet([](UserGameData& u) { u.RemoveAd(true); });
    ready(SkillKeyList::hail);
    // The first stone drops on frame 1 and the next ones on frames 7 and 13, so this is the
    // earliest moment with three in use.
    frames(13);
    ASSERT_EQ(stonesInUse(psm()).size(), 3u);
    // No frame runs between this call and the check, so the release has to happen inside the call.
    gs->preGameOver();
    EXPECT_TRUE(stonesInUse(psm()).empty());
}

// ---- Ice shield ---------------------------------------------------------------------------------

TEST_F(Specials,
       TheFirstShieldHoldsItsAttackTimesTheSnowmansAndAHitOfFiftyBreaksItWithoutReachingTheSnowman) {
    startQuiet();
    gs->DmgfntMng()->Toggle(true);
    // The expected shield strength below is written as att x 10 and rests on this.
    ASSERT_FLOAT_EQ(player().Att(), 10);
    player().getSkill(SkillKeyList::iceshield); // level 1: the table's att x Att 10
    shield& sh = *player().iceShield;
    // A reference to the live entry: the timer written below is the one the game uses, and its
    // reset can be read back here.
    skill& s = player().Skills()[SkillKeyList::iceshield];
    ASSERT_TRUE(sh.IsUse());
    ASSERT_LT(s.att * 10, 50) << "the hit below must be larger than the shield";
    EXPECT_FLOAT_EQ(sh.Hp(), s.att * 10);
    EXPECT_TRUE(sh.gameObject().activeSelf());

    // Any value but zero would do; it makes the reset by the break visible.
    s.timer = 5;
    const float hp = player().Hp();
    player().getDamaged(50, false);
    EXPECT_FALSE(sh.IsUse());
    EXPECT_FALSE(sh.gameObject().activeSelf());
    EXPECT_FLOAT_EQ(player().Hp(), hp); // what goes beyond the shield is lost
    // The number shown is the whole hit, not just the part the shield could hold.
    EXPECT_TRUE(numberShown("50"));
    EXPECT_FLOAT_EQ(s.timer, 0); // the cool-down counts from the break

    player().getDamaged(10, true);
    EXPECT_FLOAT_EQ(player().Hp(), hp - 10); // no shield now
}

// Two hits of 40 per cent leave a fifth of the shield. The third takes exactly that fifth, so zero
// hit points already count as broken. After the cool-down the same shield object comes back at
// full strength.
TEST_F(Specials, AShieldTakesHitsUntilItsHitPointsAreGoneAndIsRaisedAgainAfterItsCoolDown) {
    startQuiet();
    player().getSkill(SkillKeyList::iceshield);
    shield& sh = *player().iceShield;
    const float hp = player().Hp();
    const float full = sh.Hp();
    ASSERT_GT(full, 0);
    player().getDamaged(full * 0.4f, false);
    player().getDamaged(full * 0.4f, false);
    EXPECT_TRUE(sh.IsUse());
    EXPECT_NEAR(sh.Hp(), full * 0.2f, 1e-4f);
    EXPECT_FLOAT_EQ(player().Hp(), hp);
    player().getDamaged(sh.Hp(), false); // exactly its last hit points
    EXPECT_FALSE(sh.IsUse());
    // The hit that breaks the shield is counted too.
    EXPECT_EQ(player().Tally().shieldHits, 3);

    const skill& s = player().Skills()[SkillKeyList::iceshield];
    // No frame has run since the break, so the cool-down is still at its start. The two waits look
    // 0.2 s before its end and 0.2 s after it.
    seconds(s.delay * player().Cool() - 0.2);
    EXPECT_FALSE(sh.IsUse());
    seconds(0.4);
    ASSERT_TRUE(sh.IsUse());
    EXPECT_FLOAT_EQ(sh.Hp(), s.att * player().Att());
}

// ---- Ice age and blizzard -----------------------------------------------------------------------

TEST_F(Specials, TheIceAgeFreezesAndHurtsEveryMonsterShowsItsOverlayForThreeSecondsAndHealsTheIceSkin) {
    struct Case {
        SkinKeyList skin;
        float heal; // share of maximum hp
    };
    // The plain snowman is the control: the same skill freezes and hurts in his run, but heals
    // nothing.
    for (const Case& c : {Case{SkinKeyList::snowman, 0}, Case{SkinKeyList::icecreamman, 0.1f}}) {
        SCOPED_TRACE(std::string(EnumHelper::EnumToString(c.skin)));
        startQuiet([&c](UserGameData& u) { wear(u, c.skin); });
        enemyManager& em = *gs->EnemyMng();
        // The monsters are made directly and not with mobsAt, which would freeze them itself and
        // hide whether the ice age did.
        em.makeEnemySet(Mob::mob_fire);
        em.makeEnemySet(Mob::mob_fire);
        std::vector<MobControl*> mobs;
        for (MobControl* m : em.EnemyList())
            if (m->IsUse()) mobs.push_back(m);
        // With fewer than two monsters the test could not tell "every monster" from "one monster".
        ASSERT_GE(mobs.size(), 2u);
        // Leaves room below the maximum for the heal.
        player().getDamaged(40, true);
        const float hp = player().Hp();
        skill& s = ready(SkillKeyList::iceage);
        // Set through the reference before the frame that casts the skill: 0.2 x an attack of 10 =
        // 2.
        s.att = 0.2f; // 2 damage: the fire monsters live through it
        frames(1);
        for (MobControl* m : mobs) {
            EXPECT_TRUE(m->IsFrozen());
            EXPECT_FLOAT_EQ(m->FrozenTerm(), s.keep);
            EXPECT_FLOAT_EQ(m->Hp(), m->MaxHp() - 2);
        }
        EXPECT_TRUE(player().iceage->activeSelf());
        EXPECT_NEAR(player().Hp() - hp, player().MaxHp() * c.heal * player().HealMount(), 1e-3f);
        // Together with the second wait this looks at the overlay at about 2.9 s and 3.1 s, on
        // either side of its three seconds.
        seconds(2.9);
        EXPECT_TRUE(player().iceage->activeSelf());
        seconds(0.2);
        EXPECT_FALSE(player().iceage->activeSelf());
        TearDown();
    }
}

TEST_F(Specials, TheBlizzardHitsFourTimesUnderHeavySnowAndCountsItsCoolDownFromTheStormsEnd) {
    startQuiet();
    std::vector<float> hitTimes;
    // The wrapper keeps the real call and passes each hit on to it, so the storm works as usual
    // while its hits are timed.
    const auto real = player().EnemyDamage;
    player().EnemyDamage = [&hitTimes, real](float d) {
        hitTimes.push_back(Time::time());
        return real(d);
    };
    skill& s = ready(SkillKeyList::blizzard);
    s.delay = 10 / player().Cool(); // delay x Cool = 10 s
    frames(1);
    // Taken after the frame that started the storm; the first hit falls in that same frame, so its
    // time must equal this one.
    const float start = Time::time();
    ASSERT_TRUE(player().Storming());
    EXPECT_FLOAT_EQ(gs->snowfall->snow(), 1); // the heavy snow
    EXPECT_FLOAT_EQ(gs->EnemyMng()->BuffStt(eBuff::speed), 0.5f);
    while (player().Storming())
        frames(1);
    const float end = Time::time();
    ASSERT_EQ(hitTimes.size(), 4u);
    EXPECT_NEAR(hitTimes[0], start, 1e-4f);
    for (std::size_t i = 1; i < hitTimes.size(); ++i)
        EXPECT_NEAR(hitTimes[i] - hitTimes[i - 1], 1.0f, 0.04f);
    EXPECT_FLOAT_EQ(gs->snowfall->snow(), 0);

    while (!player().Storming())
        frames(1);
    // Four hits a second apart make the storm about three seconds long or more. Counted from its
    // start, the cool-down would leave only about seven seconds here instead of ten. The tolerance
    // is a little over two frames.
    EXPECT_NEAR(Time::time() - end, 10.0f, 0.04f);
}

TEST_F(Specials, TheBlizzardSlowsEveryEnemyToHalfSpeedForThreeAndAHalfSeconds) {
    // A run whose spawner goes on: the enemy-wide debuffs age with it.
    startRun(2);
    // Live monsters are about in this run, and their hits must not end it before the debuff does.
    player().IsInvinc(true);
    ready(SkillKeyList::blizzard);
    frames(1);
    EXPECT_FLOAT_EQ(gs->EnemyMng()->BuffStt(eBuff::speed), 0.5f);
    // With the first frame this makes about 3.42 s, and the next wait about 3.62 s, so the end at
    // 3.5 s lies between the two checks.
    seconds(3.4);
    EXPECT_FLOAT_EQ(gs->EnemyMng()->BuffStt(eBuff::speed), 0.5f);
    seconds(0.2);
    EXPECT_FLOAT_EQ(gs->EnemyMng()->BuffStt(eBuff::speed), 1);
}

// ---- Ice tornado --------------------------------------------------------------------------------

TEST_F(Specials, ATornadoLevelledNTimesHurtsEachMonsterInsideNTimesPerTick) {
    // Each level adds a routine that deals the same damage at the same tick. Level 3 therefore
    // means three hits of the plain damage per tick, not one hit of three times the size.
    for (int levels = 1; levels <= 3; ++levels) {
        SCOPED_TRACE(levels);
        startQuiet();
        for (int i = 0; i < levels; ++i)
            player().getSkill(SkillKeyList::icetornado);
        tornado& t = *player().tornado;
        const skill& s = player().Skills()[SkillKeyList::icetornado];
        ASSERT_TRUE(t.gameObject().activeSelf());
        EXPECT_EQ(t.Routines(), levels);
        // The tornado works from the profile's attack, o_Att, and not from player().Att().
        EXPECT_FLOAT_EQ(t.Dmg(), gs->profile()->o_Att.get() * s.att);
        EXPECT_FLOAT_EQ(t.Tick(), s.delay);
        // The monster and the boss stand equally far from the snowman on opposite sides, so only
        // the tag can explain why the boss is spared.
        EnemyDummy* inside = enemyAt(playerPos() + Vector3{0.6f, 0});
        EnemyDummy* boss = enemyAt(playerPos() + Vector3{-0.6f, 0}, Tags::boss);
        EnemyDummy* outside = enemyAt(playerPos() + Vector3{4, 0});
        seconds(10 * s.delay + 0.05);
        // Hits dealt in one frame carry the very same time, so they fall under one key even though
        // it is a float. Ten ticks at level 3 would give about ten keys of three hits each.
        std::map<float, int> perPulse;
        for (float at : inside->hitTimes)
            perPulse[at] += 1;
        // One pulse fewer than the ten ticks waited, because the exact frame of the first pulse is
        // left open.
        EXPECT_GE(perPulse.size(), 9u);
        for (const auto& [at, n] : perPulse)
            EXPECT_EQ(n, levels) << "pulse at " << at;
        for (float h : inside->hits)
            EXPECT_FLOAT_EQ(h, t.Dmg());
        EXPECT_TRUE(boss->hits.empty());
        EXPECT_TRUE(outside->hits.empty());
        TearDown();
    }
}

TEST_F(Specials, TheTornadoGrindsOnWhileTheRunIsPausedAndDropsAMonsterGoneBackToItsPool) {
    startQuiet();
    player().getSkill(SkillKeyList::icetornado);
    EnemyDummy* inside = enemyAt(playerPos() + Vector3{0.6f, 0});
    seconds(1);
    const std::size_t before = inside->hits.size();
    ASSERT_GT(before, 0u);
    gs->whenPause();
    seconds(1);
    EXPECT_GT(inside->hits.size(), before);
    gs->whenResume();
    // The dummy stays where it is, so no collider leaves the tornado; IsUse alone has to make it
    // drop the target.
    inside->inUse = false;
    seconds(0.6);
    EXPECT_TRUE(player().tornado->Mobs().empty());
    const std::size_t gone = inside->hits.size();
    seconds(1);
    EXPECT_EQ(inside->hits.size(), gone);
}

// The monster is frozen by mobsAt, so it moves only when the test moves it, and the frame it comes
// within reach is known.
TEST_F(Specials, AMonsterWalkingIntoTheTornadoIsGroundDownAndDroppedOnceGone) {
    startQuiet();
    player().getSkill(SkillKeyList::icetornado);
    const tornado& t = *player().tornado;
    MobControl* mob = mobsAt({playerPos() + Vector3{4, 0}})[0];
    frames(2);
    EXPECT_TRUE(t.Mobs().empty());
    mob->transform().setPosition(playerPos() + Vector3{0.8f, 0});
    frames(2);
    ASSERT_EQ(t.Mobs().size(), 1u);
    const float hp = mob->Hp();
    // Just over one tick, so exactly one hit has landed.
    seconds(t.Tick() + 0.05);
    EXPECT_FLOAT_EQ(mob->Hp(), hp - t.Dmg());
    // Four more ticks are enough to finish the monster, which goes back to its pool and must leave
    // the tornado's list without the test's help.
    seconds(4 * t.Tick());
    EXPECT_FALSE(mob->IsUse());
    EXPECT_TRUE(t.Mobs().empty());
}

// ---- Pet ----------------------------------------------------------------------------------------

TEST_F(Specials, ThePetsThirdLevelDoublesTheSnowballOneTimeInTenAndItsFifthGivesNothingMore) {
    startQuiet();
    SpetCtrl& pet = *player().pet;
    // Read before the pet has any level, as the measure for the doubling.
    const float ball = player().Skills()[SkillKeyList::snowball].att;
    for (int lvl = 1; lvl <= 5; ++lvl) {
        player().getSkill(SkillKeyList::pet);
        if (lvl < 3) {
            EXPECT_FLOAT_EQ(player().Skills()[SkillKeyList::snowball].att, ball);
        }
    }
    EXPECT_TRUE(pet.IsUse());
    // The third level is a matter of chance, so the expected value follows the pet's own flag. The
    // check comes after level 5, so it also shows that the levels after the third add nothing.
    EXPECT_FLOAT_EQ(player().Skills()[SkillKeyList::snowball].att, pet.Boosted() ? ball * 2 : ball);

    int boosts = 0, doubled = 0;
    const int trials = 3000;
    for (int trial = 0; trial < trials; ++trial) {
        // Init has to clear the flag of the trial before, or one success would count in every
        // later trial. The callback here only counts, so it must run exactly once per boost.
        pet.Init(*gs, [&doubled] { doubled += 1; });
        pet.appear(1);
        pet.appear(3);
        pet.appear(4);
        pet.appear(5);
        boosts += pet.Boosted();
    }
    EXPECT_EQ(doubled, boosts);
    // One time in ten of 3000 trials is 300, so anything from 240 to 360 is accepted.
    EXPECT_NEAR(boosts, trials / 10, 60); // about 5 standard deviations
}

TEST_F(Specials, ThePetHopsAfterTheSnowmanAtThreeUnitsASecondAndShootsFromItself) {
    startQuiet();
    player().getSkill(SkillKeyList::pet);
    SpetCtrl& pet = *player().pet;
    const Vector3 start = pet.transform().position();
    EXPECT_NEAR(Vector3::distance(start, playerPos()), 0, 1e-4f);
    player().transform().setPosition(start + Vector3{6, 0});
    // One second at three units a second covers half of the six-unit gap. The tolerance is about
    // one frame's travel, 0.05.
    seconds(1);
    EXPECT_NEAR(pet.transform().position().x - start.x, 3, 0.06f);
    EXPECT_TRUE(pet.render->flipX); // turned to the snowman on its right
    // Three seconds would carry the pet nine units, more than the six it had to go, so it must
    // have stopped short at followGap.
    seconds(2);
    EXPECT_NEAR(Vector3::distance(pet.transform().position(), playerPos()), SpetCtrl::followGap, 0.06f);

    MobControl* target = mobsAt({pet.Pos() + Vector3{0, 3}})[0];
    const skill& s = ready(SkillKeyList::pet);
    // Only one frame, so that the shot is still next to the place it was fired from.
    frames(1);
    ASSERT_EQ(inUse(SkillKeyList::pet).size(), 1u);
    EXPECT_LT(Vector3::distance(inUse(SkillKeyList::pet)[0]->transform().position(), pet.Pos()), 0.2f);
    seconds(1.5);
    EXPECT_FLOAT_EQ(target->Hp(), target->MaxHp() - s.att * player().Att());
}

} // namespace
} // namespace pellora
