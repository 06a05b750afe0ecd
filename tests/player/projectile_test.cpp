// Player shots: what a hit deals and what the shot does next (pierce, release, critical growth,
// hammer bounces), the arcs of the shells, the mine's damage and the thunder's kill.
#include "ShotFixture.h"

#include "platform/SpriteRenderer.h"
#include "player/ScurvedPorjCtrl.h"
#include "player/SsuddenAppearCtrl.h"
#include "player/SsuddenObstacleCtrl.h"
#include "player/secondEffCtrl.h"

#include <cmath>

namespace pellora {
namespace {

struct Shots : ShotFixture {};

// The dummies stand in one line along the path and never die, so the number hit depends on the
// shot alone: an icicle goes through all three, the other kinds end at the first.
TEST_F(Shots, StraightShotsDealTheirDamageThenPierceOrAreReleased) {
    struct Case {
        SkillKeyList kind;
        std::size_t hits; // dummies hit of three in a row
        bool flying;      // still in use after the row
    };
    const Case cases[] = {
        {SkillKeyList::icicle, 3, true},
        {SkillKeyList::icefist, 1, false},
        {SkillKeyList::halficicle, 1, false},
        {SkillKeyList::snowball, 1, false},
    };
    startQuiet();
    const Vector3 from{0, 4};
    std::vector<Dummy*> row{dummy({0, 4.5f}), dummy({0, 5.0f}), dummy({0, 5.5f})};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EnumHelper::EnumToString(c.kind)));
        // The row is shared by all kinds, so the hits of the shot before have to go first.
        for (Dummy* d : row)
            d->hits.clear();
        BaseProjControl* shot = fire(c.kind, from, {0, 10}, 10, 1, 1);
        ASSERT_NE(shot, nullptr);
        seconds(0.6);
        std::size_t hit = 0;
        for (Dummy* d : row) {
            if (d->hits.empty()) continue;
            // A piercing shot overlaps a dummy for several frames but may hurt it only once.
            ASSERT_EQ(d->hits.size(), 1u);
            EXPECT_FLOAT_EQ(d->hits[0], 10);
            hit += 1;
        }
        EXPECT_EQ(hit, c.hits);
        EXPECT_EQ(shot->IsUse(), c.flying);
        seconds(0.6); // an icicle's one-second life runs out
        EXPECT_FALSE(shot->IsUse());
    }
}

TEST_F(Shots, ACriticalHitRaisesTheShotForItsLaterHits) {
    // The critical skin: 3 hits in 10 deal 1 + CriDmg (0.5) times the damage, and the raised value
    // stays in the piercing icicle: 10 then 15 then 22.5 is one of the sequences.
    startQuiet([](UserGameData& u) {
        u.Skin(toInt(SkinKeyList::squareman));
        u.applySkin();
    });
    ASSERT_TRUE(player().HasCritic());
    ASSERT_FLOAT_EQ(player().CriDmg(), 0.5f);
    std::vector<Dummy*> row{dummy({0, 4.5f}), dummy({0, 5.0f}), dummy({0, 5.5f})};
    int hits = 0, crits = 0;
    // The sequence 10, 15, 22.5 needs a plain hit and then two critical ones, 0.7 x 0.3 x 0.3 =
    // 0.063 of the trials, or about five in 80.
    bool sawGrowth = false;
    for (int trial = 0; trial < 80; ++trial) {
        for (Dummy* d : row)
            d->hits.clear();
        fire(SkillKeyList::icicle, {0, 4}, {0, 10}, 10, 1, 1);
        // Outlasts the icicle's one-second life, so two shots never share the row.
        seconds(1.1);
        float before = 10;
        std::vector<float> seen;
        for (Dummy* d : row) {
            ASSERT_EQ(d->hits.size(), 1u);
            const float h = d->hits[0];
            seen.push_back(h);
            // Each hit either keeps the value or raises it by half.
            const bool same = std::fabs(h - before) < 1e-4f, raised = std::fabs(h - before * 1.5f) < 1e-4f;
            EXPECT_TRUE(same || raised) << "hit " << h << " after " << before;
            crits += raised ? 1 : 0;
            hits += 1;
            // The next hit is measured against this one and not against 10, because a raise
            // multiplies what the shot already carries.
            before = h;
        }
        if (std::fabs(seen[0] - 10) < 1e-4f && std::fabs(seen[1] - 15) < 1e-4f &&
            std::fabs(seen[2] - 22.5f) < 1e-4f)
            sawGrowth = true;
    }
    EXPECT_TRUE(sawGrowth);
    // 80 trials of three hits make 240, of which about 72 should be critical; the bounds are 40
    // and 120.
    EXPECT_GT(crits, hits / 6);
    EXPECT_LT(crits, hits / 2);
}

// At level 2 the hammer has three hits. In the row the fourth monster is only 1.2 from the third,
// within reach, and is spared because the hits are used up. In the second case the other monster
// is 2.5 away, out of reach, so the hammer ends with hits to spare.
TEST_F(Shots, AHammerBouncesToEnemiesCloserThanTwoAndStopsAfterLevelPlusOneHits) {
    struct Case {
        const char* name;
        std::vector<Vector3> mobs;
        std::vector<bool> hit;
    };
    const Case cases[] = {
        {"a row of three and a far one",
         {{5, 6.5f}, {6.2f, 6.5f}, {7.4f, 6.5f}, {8.6f, 6.5f}},
         {true, true, true, false}},
        {"alone: released after the first", {{5, 6.5f}, {7.5f, 6.5f}}, {true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startQuiet();
        std::vector<MobControl*> mobs = mobsAt(c.mobs);
        std::vector<float> hp;
        for (MobControl* m : mobs)
            hp.push_back(m->Hp());
        // Done step by step and not with fire(), which doesn't set skillLvl.
        BaseProjControl* hammer = psm().getPrej(SkillKeyList::hammer);
        ASSERT_NE(hammer, nullptr);
        hammer->transform().setPosition({5, 5});
        hammer->setTarget({5, 6.5f}, 0, false);
        hammer->skillLvl = 2;
        // The damage is tiny so that a monster that was hit still has hit points to compare.
        hammer->repeatInit(0.01f, 1, 1.2f, 1);
        seconds(1.2);
        for (std::size_t i = 0; i < mobs.size(); ++i)
            EXPECT_EQ(mobs[i]->Hp() < hp[i], c.hit[i]) << "monster " << i;
        EXPECT_FALSE(hammer->IsUse());
        TearDown();
    }
}

TEST_F(Shots, AShellFliesAHalfCircleOfHalfItsDistanceAtTwoUnitsASecond) {
    struct Case {
        SkillKeyList kind;
        float landsAfter; // seconds
        Vector3 landsAt;
    };
    // From (3, 3) to (7, 3): radius 2, one second up and down; the snow bomb hops 0.5 s further.
    const Case cases[] = {
        {SkillKeyList::poison, 1.0f, {7, 3}},
        {SkillKeyList::blackhole, 1.0f, {7, 3}},
        {SkillKeyList::snowbomb, 1.5f, {7.5f, 3}},
    };
    startQuiet();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EnumHelper::EnumToString(c.kind)));
        // The cast also gives null when fire() found no free shell, so the check below covers both
        // an empty pool and a wrong type.
        auto* shell = dynamic_cast<ScurvedPorjCtrl*>(fire(c.kind, {3, 3}, {7, 3}, 1, 1, 0.5f));
        ASSERT_NE(shell, nullptr);
        EXPECT_FLOAT_EQ(shell->Dest(), 2);
        float peak = 0;
        // Stays -1 until the area effect first shows. If the shell never lands, the loop ends
        // after 149 frames and the time check below fails.
        int landed = -1;
        bool high = false;
        for (int f = 1; f < 150 && landed < 0; ++f) {
            frames(1);
            // The height is the bomb's local position; the shell itself travels along the ground,
            // which is why it is expected to land at y = 3.
            peak = std::max(peak, shell->bomb->transform().localPosition().y);
            high = high || shell->bombSp->sortingOrder() == ScurvedPorjCtrl::highOrder;
            if (shell->eff->gameObject().activeSelf()) landed = f;
        }
        EXPECT_NEAR(peak, 2, 0.02f);
        EXPECT_TRUE(high);
        // The snow bomb's extra hop takes 0.5 s and carries it 0.5 further, so it lands after 1.5
        // s at x = 7.5.
        EXPECT_NEAR(landed * frame, c.landsAfter, 3.5 * frame);
        EXPECT_NEAR(shell->transform().position().x, c.landsAt.x, 1e-3f);
        EXPECT_NEAR(shell->transform().position().y, c.landsAt.y, 1e-3f);
        EXPECT_FALSE(shell->bomb->activeSelf());
        // The area lasts its 0.5 s and a closing second, then the shell is free again.
        seconds(1.7);
        EXPECT_FALSE(shell->IsUse());
    }
}

TEST_F(Shots, AMineLandedNearAMonsterHurtsItWithoutTheMineSkin) {
    startQuiet();
    // Makes sure that the damage below comes from the mine alone, with no share from a skin.
    ASSERT_FLOAT_EQ(gs->profile()->SkinFval(skinFvalue::mine), 0);
    MobControl* mob = mobsAt({{6, 5}})[0];
    const float hp = mob->Hp();
    // The mine gets a life of 5 s. It is free again after 0.5 s, so the explosion ended it and not
    // the end of its time.
    auto* mine = fire(SkillKeyList::mine, {5.6f, 5}, {6, 5}, 0.5f, 1, 5);
    ASSERT_NE(mine, nullptr);
    seconds(0.5);
    EXPECT_LT(mob->Hp(), hp);
    // It explodes on that first monster and frees its shell.
    EXPECT_FALSE(mine->IsUse());
}

TEST_F(Shots, ThunderKillsTheMonsterItStrikesWhateverItsHitPoints) {
    startQuiet();
    MobControl* mob = mobsAt({{4, 4}})[0];
    ASSERT_GT(mob->Hp(), 0);
    // Taken straight from the pool, with no cast by the player; it is placed first and then
    // started with the skill's own entry.
    SsuddenAppearCtrl* strike = psm().getSudden(SkillKeyList::thunder);
    ASSERT_NE(strike, nullptr);
    strike->transform().setPosition({4, 4});
    strike->Init(player().Skills()[SkillKeyList::thunder]);
    frames(3);
    // A killed monster may still be dying or already be back in its pool, and both count.
    EXPECT_TRUE(mob->IsDie() || !mob->IsUse());
    // The strike's animation ends it; the pool hands the same object out again.
    seconds(1);
    EXPECT_FALSE(strike->IsUse());
    EXPECT_EQ(psm().getSudden(SkillKeyList::thunder), strike);
}

TEST_F(Shots, AnIceWallKillsTheMonstersRunningIntoItAndWearsDownByTheirAttack) {
    startQuiet();
    MobControl* mob = mobsAt({{5, 5}})[0];
    // A copy, so the raised att stays out of the player's own entry.
    skill wall = player().Skills()[SkillKeyList::icewall];
    wall.att = 100;
    SsuddenAppearCtrl* s = psm().getSudden(SkillKeyList::icewall);
    ASSERT_NE(s, nullptr);
    auto* ice = dynamic_cast<SsuddenObstacleCtrl*>(s);
    ASSERT_NE(ice, nullptr);
    ice->transform().setPosition({5, 5.2f});
    ice->Init(wall);
    // Read while the monster is still alive, since the wall is expected to kill it on contact.
    const float attack = mob->getDamage();
    frames(2);
    EXPECT_TRUE(mob->IsDie() || !mob->IsUse());
    // The wall starts with its att of 100 as hit points, not multiplied by the player's attack,
    // and one contact costs it the monster's attack once.
    EXPECT_FLOAT_EQ(ice->Hp(), 100 - attack);
    // Three seconds of plain time, paused or not.
    gs->whenPause();
    seconds(2.9);
    EXPECT_TRUE(ice->IsUse());
    seconds(0.2);
    EXPECT_FALSE(ice->IsUse());
}

// The pause of 3 s is longer than the icicle's life of 1 s, so finding it still in use shows that
// the pause stops its life as well as its flight.
TEST_F(Shots, PausedShotsHoldTheirPlaceAndGoOnAfterTheResume) {
    startQuiet();
    BaseProjControl* shot = fire(SkillKeyList::icicle, {3, 3}, {3, 10}, 1, 1, 1);
    auto* shell = dynamic_cast<ScurvedPorjCtrl*>(fire(SkillKeyList::poison, {6, 3}, {10, 3}, 1, 1, 1));
    ASSERT_NE(shell, nullptr);
    frames(10);
    gs->whenPause();
    const Vector3 at = shot->transform().position(), shellAt = shell->transform().position();
    seconds(3);
    EXPECT_EQ(shot->transform().position().y, at.y);
    EXPECT_EQ(shell->transform().position().x, shellAt.x);
    EXPECT_TRUE(shot->IsUse());
    gs->whenResume();
    frames(5);
    EXPECT_GT(shot->transform().position().y, at.y);
    EXPECT_GT(shell->transform().position().x, shellAt.x);
}

TEST_F(Shots, ASnowballHitHealsByTheVampireShareOrFreezesByTheSkin) {
    struct Case {
        SkinKeyList skin;
        float heal;   // of a 40-damage hit
        float frozen; // seconds
    };
    // The vampire skin at strength 0 has a share of 3 per cent, so a 40-damage hit heals 40 x 0.03
    // = 1.2 before HealMount.
    const Case cases[] = {
        {SkinKeyList::snowman, 0, 0},
        {SkinKeyList::vampireman, 40 * 0.03f, 0},
        {SkinKeyList::icecreamman, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EnumHelper::EnumToString(c.skin)));
        startQuiet([&c](UserGameData& u) {
            u.Skin(toInt(c.skin));
            u.applySkin();
        });
        // Makes room below the maximum for the vampire's heal.
        player().getDamaged(30, true);
        const float hp = player().Hp();
        Dummy* target = dummy({0, 4.5f});
        auto* ball = fire(SkillKeyList::snowball, {0, 4}, {0, 10}, 40);
        seconds(0.3);
        ASSERT_EQ(target->hits.size(), 1u);
        EXPECT_FALSE(ball->IsUse());
        EXPECT_NEAR(player().Hp() - hp, c.heal * player().HealMount(), 1e-4f);
        EXPECT_FLOAT_EQ(target->frozen, c.frozen);
        EXPECT_EQ(target->knocks, 0);
        TearDown();
    }
}

TEST_F(Shots, APresentGivesExactlyOneOfAttackDefenceOrItsHeal) {
    startQuiet();
    int att = 0, def = 0, heal = 0;
    // The values before each gift are read anew, because what earlier presents gave stays with the
    // snowman.
    for (int trial = 0; trial < 150; ++trial) {
        // Room for a whole heal of 5 below the maximum.
        if (player().Hp() > player().MaxHp() - 5) player().getDamaged(5, true);
        const float a = player().Att(), d = player().DamageFactor(), hp = player().Hp();
        // Fired from the snowman onto himself, so it is taken at once; its life of 10 s can't be
        // what ends it. The damage argument of 5 is the size of the heal.
        BaseProjControl* gift = fire(SkillKeyList::present, playerPos(), playerPos(), 5, 1, 10);
        seconds(0.1);
        ASSERT_FALSE(gift->IsUse());
        const bool gotAtt = std::fabs(player().Att() - a - 1) < 1e-4f;
        const bool gotDef = player().DamageFactor() < d;
        const bool gotHeal = std::fabs(player().Hp() - hp - 5 * player().HealMount()) < 1e-3f;
        // The flags add up as 0 or 1 each, so a present that gave nothing fails just as one that
        // gave two things does.
        ASSERT_EQ(gotAtt + gotDef + gotHeal, 1) << "trial " << trial;
        att += gotAtt;
        def += gotDef;
        heal += gotHeal;
    }
    EXPECT_GT(att, 3);
    EXPECT_GT(def, 3);
    // The heal is by far the likeliest: more than 100 of the 150 presents, which leaves fewer than
    // 50 for attack and defence together.
    EXPECT_GT(heal, 100);
}

} // namespace
} // namespace pellora
