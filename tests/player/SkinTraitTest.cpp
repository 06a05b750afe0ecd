// The skins' specials in a run: the wild factor, the periodic invulnerability, the vampire's heal,
// the free revival and the grass skin's spring regeneration.
#include "SpecialFixture.h"

#include "enemies/MobControl.h"

namespace pellora {
namespace {

using SkinTraits = SpecialFixture;

// With the wild skin the expected factor is 1 + value x share of hp lost. Strength 0 gives a value
// of 1, so half the hp lost makes 1 + 1 x 0.5 = 1.5; strength 10 gives 2, so the same loss makes 1
// + 2 x 0.5 = 2. The snowman rows keep the factor at 1 for any loss.
TEST_F(SkinTraits, TheWildFactorRaisesAttackByItsValueForEachPerCentOfHpLost) {
    struct Case {
        SkinKeyList skin;
        int strength;  // the wild value is 1 + 0.1 per level of strength
        float hpShare; // of maximum hp left
        float wildAtt;
    };
    const Case cases[] = {
        {SkinKeyList::wildman, 0, 1.0f, 1.0f}, {SkinKeyList::wildman, 0, 0.5f, 1.5f},
        {SkinKeyList::wildman, 0, 0.1f, 1.9f}, {SkinKeyList::wildman, 10, 0.5f, 2.0f},
        {SkinKeyList::snowman, 0, 0.5f, 1.0f}, {SkinKeyList::snowman, 0, 0.1f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EnumHelper::EnumToString(c.skin)) + " at " + std::to_string(c.hpShare));
        startQuiet([&c](UserGameData& u) { wear(u, c.skin, c.strength); });
        // Read before the hit, while the factor is still 1, so that the raised attack can be
        // compared with the plain one.
        const float att = player().Att();
        player().getDamaged(player().MaxHp() * (1 - c.hpShare), true);
        EXPECT_NEAR(player().WildAtt(), c.wildAtt, 1e-4f);
        EXPECT_NEAR(player().Att(), att * c.wildAtt, 1e-3f);
        // Healing back lowers it again, never below 1.
        player().getHealed(player().MaxHp());
        EXPECT_FLOAT_EQ(player().WildAtt(), 1);
        // Each case needs a run of its own, because the skin is put on while the run is prepared.
        // The framework calls TearDown once more after the body, so it has to bear being run
        // twice.
        TearDown();
    }
}

// The 30 s wait starts again only when an invulnerability ends: 30 + 5 = 35, then 35 + 30 = 65 and
// 65 + 5 = 70. Each edge is sampled 0.2 s before and 0.2 s after it.
TEST_F(SkinTraits, AFiveSecondInvulnerabilityComesAtThirtyToThirtyFiveAndSixtyFiveToSeventySeconds) {
    // The gold skin at strength 10: 3 s + 0.2 s a level.
    startQuiet([](UserGameData& u) { wear(u, SkinKeyList::goldman, 10); });
    ASSERT_FLOAT_EQ(gs->profile()->SkinFval(skinFvalue::invincible), 5);
    struct Sample {
        double at;
        bool invulnerable;
    };
    const Sample samples[] = {{29.8, false}, {30.2, true}, {34.8, true}, {35.2, false},
                              {64.8, false}, {65.2, true}, {69.8, true}, {70.2, false}};
    double now = 0;
    for (const Sample& s : samples) {
        // The samples hold absolute times while seconds() takes a duration, so they must stay in
        // rising order.
        seconds(s.at - now);
        now = s.at;
        EXPECT_EQ(player().IsInvinc(), s.invulnerable) << "at " << s.at << " s";
        EXPECT_EQ(player().invincield->activeSelf(), s.invulnerable) << "the aura at " << s.at << " s";
    }
}

TEST_F(SkinTraits, TheInvulnerabilityTurnsHitsAwayAndPausedTimeDoesNotCount) {
    startQuiet([](UserGameData& u) { wear(u, SkinKeyList::goldman, 10); });
    // One second into the first invulnerability, which leaves four.
    seconds(31);
    ASSERT_TRUE(player().IsInvinc());
    const float hp = player().Hp();
    player().getDamaged(30, false);
    EXPECT_FLOAT_EQ(player().Hp(), hp);
    // The tally shows that it was the invulnerability that took the hit.
    EXPECT_EQ(player().Tally().invincibleHits, 1);
    gs->whenPause();
    // Longer than the four seconds left, so a clock that ran on through the pause would have ended
    // the invulnerability by the check below.
    seconds(10);
    gs->whenResume();
    seconds(3.8);
    EXPECT_TRUE(player().IsInvinc()); // 4.8 s of unpaused time
    seconds(0.4);
    EXPECT_FALSE(player().IsInvinc());
}

TEST_F(SkinTraits, AVampireSnowballThatKillsByDealingFortyHealsFourTimesHealMount) {
    // The vampire skin at strength 35: a share of 3 + 0.2 x 35 = 10 per cent.
    startQuiet([](UserGameData& u) { wear(u, SkinKeyList::vampireman, 35); });
    ASSERT_NEAR(player().BloodMount(), 0.1f, 1e-6f);
    // Makes room below the maximum, so that the heal shows in full.
    player().getDamaged(30, true);
    const float hp = player().Hp();
    MobControl* mob = mobsAt({playerPos() + Vector3{0, 2}})[0];
    ASSERT_LT(mob->Hp(), 40); // the hit kills it
    fire(SkillKeyList::snowball, playerPos() + Vector3{0, 1}, mob->transform().position(), 40);
    seconds(0.5);
    EXPECT_FALSE(mob->IsUse());
    // The heal is 10 per cent of the 40 dealt, not of the fewer hit points the monster had left.
    EXPECT_NEAR(player().Hp() - hp, 4 * player().HealMount(), 1e-4f);
}

TEST_F(SkinTraits, ARebirthShareOfOneHundredFiftyRevivesAtOneAndAHalfMaximumHpAndRaisesTheMaximum) {
    // The angel skin at strength 50: 50 + 2 x 50.
    startRun(4, [](UserGameData& u) { wear(u, SkinKeyList::angelman, 50); });
    ASSERT_FLOAT_EQ(gs->profile()->SkinFval(skinFvalue::rebirth), 150);
    // Taken before the death, since the revival itself raises the maximum.
    const float max = player().MaxHp();
    player().getDamaged(1e7f, true);
    ASSERT_TRUE(player().IsDie());
    seconds(5);
    ASSERT_FALSE(gs->GameOver());
    ASSERT_FALSE(player().IsDie());
    EXPECT_FLOAT_EQ(player().MaxHp(), max * 1.5f);
    EXPECT_FLOAT_EQ(player().Hp(), max * 1.5f);
    EXPECT_EQ(player().Tally().rebirths, 1);
}

TEST_F(SkinTraits, TheGrassSkinRaisesRegenerationByHalfInSpringOnly) {
    struct Case {
        SkinKeyList skin;
        season now;
        float factor;
    };
    // The first row is the only one with both the right skin and the right season; the others
    // change one or both and must leave the rate alone.
    const Case cases[] = {{SkinKeyList::grassman, season::spring, 1.5f},
                          {SkinKeyList::grassman, season::winter, 1.0f},
                          {SkinKeyList::snowman, season::spring, 1.0f},
                          {SkinKeyList::fireman, season::summer, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EnumHelper::EnumToString(c.skin)) + " in " +
                     std::string(EnumHelper::EnumToString(c.now)));
        startQuiet([&c](UserGameData& u) { wear(u, c.skin); });
        player().getSkill(SkillKeyList::hpgen); // 0.5 % of maximum hp a second
        // The plain rate is read in winter, where the grass skin adds nothing.
        clock().Season(season::winter);
        const float plain = player().Hpgen();
        // A rate of zero would satisfy every factor below.
        ASSERT_GT(plain, 0);
        clock().Season(c.now);
        EXPECT_NEAR(player().Hpgen(), plain * c.factor, 1e-5f);
        TearDown();
    }
}

} // namespace
} // namespace pellora
