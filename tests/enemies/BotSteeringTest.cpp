// The bot's two skills on the field: the good player kites away from a crowd and through the gap
// of a ring, the careful player holds its stick between its decisions, and at a level-up each takes
// what its policy says.
#include "assembly/runBot.h"
#include "enemies/BossFixture.h"
#include "enemies/MobControl.h"
#include "run/upgradePopup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace pellora {
namespace {

// Places fire monsters around the snowman for the steering tests and gives the level-up tests
// their run. The steering tests call steer() straight after placing, so the bot judges exactly the
// arranged positions. The level-up tests open the upgrade panel, copy its offers and compare them
// with what pick() or drive() does.
struct BotSteering : BossFixture {
    // A fire monster `offset` from the snowman, standing still.
    MobControl* placeMob(Vector2 offset) {
        // spawn() answers null when no new monster turned up; that null is passed on so the
        // ASSERT_TRUE around each call stops the test.
        MobControl* m = spawn(Mob::mob_fire);
        if (m) m->transform().setPosition(playerPos() + Vector3{offset.x, offset.y, 0});
        return m;
    }
};

TEST_F(BotSteering, TheGoodPlayerKitesAwayFromACrowdOnAnySide) {
    const runBot bot = runBot::of(botSkill::good);
    const Vector2 sides[] = {{0, 1}, {1, 0}, {-1, 0}, {0.7f, -0.7f}};
    for (Vector2 side : sides) {
        SCOPED_TRACE(::testing::Message() << side.x << "," << side.y);
        // Clears the crowd of the previous side, which would otherwise still stand around the
        // snowman and pull the expected direction about.
        enemies().allDestroy();
        // The turns are -24, 0 and 24, so the three monsters form an arc 2.5 units away, centred
        // on `side`.
        for (float spread : {-0.6f, 0.0f, 0.6f})
            ASSERT_TRUE(placeMob(Vector2::rotate(side, spread * 40) * 2.5f));
        const Vector2 stick = bot.steer(*gs);
        // For a stick of length 1 the bound -0.5 means more than 120 degrees away from the crowd's
        // middle. The side is normalized because {0.7, -0.7} is slightly shorter than 1.
        EXPECT_LT(Vector2::dot(stick, side.normalized()), -0.5f) << "it heads away from the crowd";
        EXPECT_GT(stick.magnitude(), 0.9f) << "at full speed";
    }
}

TEST_F(BotSteering, TheGoodPlayerLeavesARingThroughItsGap) {
    const runBot bot = runBot::of(botSkill::good);
    // Eleven monsters on a circle of radius 3, the twelfth place (straight right) left open.
    for (int i = 1; i < 12; ++i) {
        // Places are 30 degrees apart: i = 3 gives (0, 3), and the skipped i = 0 would be (3, 0).
        // The monsters beside the gap stand at 30 and 330 degrees, 3 units from each other.
        const float a = 6.2831853f * static_cast<float>(i) / 12;
        ASSERT_TRUE(placeMob({std::cos(a) * 3, std::sin(a) * 3}));
    }
    const Vector2 stick = bot.steer(*gs);
    // An x above 0.9 keeps the heading within about 26 degrees of straight right, inside the 30
    // degrees at which the nearest monsters stand.
    EXPECT_GT(stick.normalized().x, 0.9f) << stick.x << "," << stick.y;
}

TEST_F(BotSteering, TheCarefulPlayerKeepsItsStickBetweenDecisions) {
    const runBot bot = runBot::of(botSkill::careful);
    // With a reaction time of one frame there would be nothing to hold, and the count below would
    // prove nothing.
    ASSERT_GT(bot.reactFrames, 1);
    ASSERT_TRUE(placeMob({0, 2}));
    int decisions = 0;
    Vector2 held{};
    for (int f = 0; f < bot.reactFrames * 3; ++f) {
        bot.drive(*gs);
        frames(1);
        const Vector2 now{gs->pVector().x, gs->pVector().y};
        // Counts visible changes of the stick, the first push from zero included; a decision that
        // repeats the held direction does not show. With reactFrames at 10, for example, 30 frames
        // may bring 4 changes, not 30.
        if (Vector2::distance(now, held) > 1e-4f) ++decisions;
        held = now;
    }
    EXPECT_LE(decisions, 4) << "the stick moves only when the careful player decides";
    // The monster was placed above the snowman, so the last held stick must point down.
    EXPECT_LT(held.y, 0) << "and it flees the monster";
}

// Opens the level-up panel `n` times and lets `bot` choose each; `check` sees every offer and pick.
template <typename F> void choose(RunFixture& f, const runBot& bot, int n, F&& check) {
    upgradePopup& panel = *f.gs->upgrade;
    for (int i = 0; i < n; ++i) {
        f.gs->whenPause();
        panel.levelUpOpen();
        ASSERT_TRUE(panel.gameObject().activeSelf());
        // `const auto` takes a copy, so the offers stay readable whatever the panel does
        // afterwards.
        const auto offers = panel.Offered();
        const std::size_t picked = bot.pick(*f.gs, panel);
        // Guards the indexing in the next line. A failed ASSERT leaves only this helper; the
        // calling test goes on with the draws checked so far.
        ASSERT_LT(picked, offers.size());
        check(offers, offers[picked]);
        // The pick is really taken, so the following panels open on a snowman that already has the
        // earlier upgrades.
        panel.choose(picked);
    }
}

TEST_F(BotSteering, TheCarefulPlayerTakesASurvivalKeyWheneverOneIsOffered) {
    const SkillKeyList survival[] = {SkillKeyList::hp,    SkillKeyList::def,     SkillKeyList::iceshield,
                                     SkillKeyList::hpgen, SkillKeyList::icewall, SkillKeyList::healmount};
    const auto isSurvival = [&](SkillKeyList k) {
        return std::find(std::begin(survival), std::end(survival), k) != std::end(survival);
    };
    int offeredOne = 0;
    choose(*this, runBot::of(botSkill::careful), 30,
           [&](const std::vector<SkillKeyList>& offers, SkillKeyList taken) {
               // A draw without a survival key says nothing about the preference, so it is neither
               // judged nor counted.
               if (std::none_of(offers.begin(), offers.end(), isSurvival)) return;
               ++offeredOne;
               EXPECT_TRUE(isSurvival(taken)) << EnumHelper::EnumToString(taken);
           });
    // Without this the test would also pass if no survival key had ever been offered.
    EXPECT_GT(offeredOne, 5) << "the draws offered survival keys";
}

TEST_F(BotSteering, TheGoodPlayerWithOnlyTheSnowballTakesADamageSkillOverAMinorAbility) {
    const SkillKeyList minor[] = {SkillKeyList::size, SkillKeyList::healmount, SkillKeyList::exp};
    const SkillKeyList damage[] = {SkillKeyList::icefist, SkillKeyList::icicle, SkillKeyList::hammer,
                                   SkillKeyList::snowbomb, SkillKeyList::thunder};
    // Taking the set by reference keeps it an array, so std::begin and std::end work for both
    // lists although their lengths differ.
    const auto in = [](const auto& set, SkillKeyList k) {
        return std::find(std::begin(set), std::end(set), k) != std::end(set);
    };
    const runBot bot = runBot::of(botSkill::good);
    upgradePopup& panel = *gs->upgrade;
    int compared = 0;
    // Each draw is judged on the fresh snowman: the panel is opened, judged and closed unchosen.
    for (int i = 0; i < 200; ++i) {
        gs->whenPause();
        panel.levelUpOpen();
        const auto offers = panel.Offered();
        const auto has = [&](const auto& set) {
            return std::any_of(offers.begin(), offers.end(), [&](SkillKeyList k) { return in(set, k); });
        };
        if (has(damage) && has(minor)) {
            ++compared;
            // Only a minor pick fails: a key that is in neither list, such as hp, is an allowed
            // answer.
            EXPECT_FALSE(in(minor, offers[bot.pick(*gs, panel)]));
        }
        panel.pressThrowBtn();
    }
    EXPECT_GT(compared, 0) << "some draw set a damage skill beside minor abilities";
}

TEST_F(BotSteering, BothPlayersNoteWhatTheyWereOfferedAndTook) {
    for (botSkill s : {botSkill::careful, botSkill::good}) {
        SCOPED_TRACE(EnumHelper::EnumToString(s));
        const runBot bot = runBot::of(s);
        BotChoices noted;
        gs->whenPause();
        gs->upgrade->levelUpOpen();
        const auto offers = gs->upgrade->Offered();
        // Asks pick() before drive() acts on the same open panel; the last check relies on both
        // coming to the same choice.
        const SkillKeyList expected = offers[bot.pick(*gs, *gs->upgrade)];
        bot.drive(*gs, &noted);
        EXPECT_FALSE(gs->upgrade->gameObject().activeSelf());
        int offered = 0, taken = 0;
        // Sums over each key below max. With three offers, the notes must add up to 3 offered and
        // 1 taken, so a choice noted twice or under a second key would show.
        for (int k = 0; k < toInt(SkillKeyList::max); ++k) {
            offered += noted.offered[static_cast<SkillKeyList>(k)];
            taken += noted.taken[static_cast<SkillKeyList>(k)];
        }
        EXPECT_EQ(offered, static_cast<int>(offers.size()));
        EXPECT_EQ(taken, 1);
        EXPECT_EQ(noted.taken[expected], 1);
    }
}

} // namespace
} // namespace pellora
