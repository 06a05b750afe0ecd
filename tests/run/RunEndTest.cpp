// The end of a run: the exact reward chain, the result's records, banking and count-ups, the pause
// panel's countdown, exit and options, and the revival offer with its three answers.
//
// The online services are reached through their interface slots; where a test needs the
// advertisement or a network, it binds the small stand-ins below, which answer as the real services
// are documented to (an advertisement that pays, or one that was closed early and pays nothing).
#include "support/RunFixture.h"

#include "enemies/enemyManager.h"
#include "foundation/OnlineServices.h"
#include "foundation/gameValues.h"
#include "platform/Time.h"
#include "platform/ads/RewardedAdProvider.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "run/adRebirthPopup.h"
#include "run/dmgFontManager.h"
#include "run/getSkillCase.h"
#include "run/pausePopup.h"
#include "run/resultPopup.h"
#include "run/rewardChain.h"

#include <functional>
#include <ostream>
#include <vector>

namespace pellora {

// GoogleTest finds this overload by argument-dependent lookup, so it stands in the outer namespace
// and not in the unnamed one below. With it a failed comparison of rewards prints the three
// amounts by name.
void PrintTo(const RewardAmounts& a, std::ostream* os) {
    *os << "{coin " << a.coin << ", gem " << a.gem << ", ap " << a.ap << "}";
}

namespace {

// ---- Stand-ins of the online services ------------------------------------------------------------

struct TestCloud : ICloudSave {
    // The answer of networkCheck; a test clears it after binding to play the rest of the run
    // offline.
    bool online = true;
    int saves = 0;
    bool networkCheck() const override { return online; }
    // Saves are only counted, so a test compares the count before and after the step it cares
    // about.
    void SaveDataServer() override { ++saves; }
};

// Answers inside showRewardAd itself: one callback has already run when the call returns. With
// `pays` set but an empty `reward`, it is `noReward` that gets called.
struct TestRewardAd : IRewardAd {
    bool pays = true;
    int shown = 0;
    void showRewardAd(std::function<void()> reward, std::function<void()> noReward) override {
        ++shown;
        if (pays && reward)
            reward();
        else if (noReward)
            noReward();
    }
};

struct TestRanking : IRankingRecord {
    // One entry for each record sent, holding the boss number, so the size is the number of sends;
    // the text that comes with it is dropped.
    std::vector<int> season, all;
    void setSeasonRankingRecord(int boss, const std::string&) override { season.push_back(boss); }
    void setAllRankingRecord(int boss, const std::string&) override { all.push_back(boss); }
};

// The services are members here, so they outlive the run that calls them through the slots. They
// are bound only in tests that call online(); the others run with these slots left as they are.
struct RunEnd : RunFixture {
    TestCloud cloud;
    TestRewardAd ad;
    TestRanking ranking;

    void online() {
        ServiceSlot<ICloudSave>::bind(&cloud);
        ServiceSlot<IRewardAd>::bind(&ad);
        ServiceSlot<IRankingRecord>::bind(&ranking);
    }
    // Released before the base class takes the run down and before the members die, so no slot
    // keeps a dangling pointer. This runs after each test, also where nothing was bound or another
    // object was, so release has to accept a pointer that its slot does not hold.
    void TearDown() override {
        ServiceSlot<ICloudSave>::release(&cloud);
        ServiceSlot<IRewardAd>::release(&ad);
        ServiceSlot<IRankingRecord>::release(&ranking);
        RunFixture::TearDown();
    }
    UserGameData& user() { return *gs->profile(); }
    resultPopup& result() { return *gs->result; }
    pausePopup& pausePanel() { return *gs->pause_; }
    adRebirthPopup& revival() { return *gs->rebirthPopup; }

    // A touch released where it began, at the centre of `o`'s rectangle.
    void tap(GameObject& o) {
        const Rect r = rectOf(o).screenRect();
        const Vector2 at{r.x + r.w / 2, r.y + r.h / 2};
        // Press and release each get a frame of their own, so a tap costs two frames, or 1/30 s;
        // tests that count frames must allow for that.
        engine->input().touchDown(0, at);
        frames(1);
        engine->input().touchUp(0, at);
        frames(1);
    }
    GameObject& named(Behaviour& popup, std::string_view name) {
        GameObject* o = descendant(popup.transform(), name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    // Ends the run as the death does, with `seconds` on the clock and `coins` earned.
    void endRun(double seconds, float coins = 0) {
        // The clock is set rather than played, so a run of any length ends in the same step. The
        // gain is divided by the player's coin factor so that the run earns `coins` whatever that
        // factor is; with 0 there is no gain at all.
        clock().RecordTime(seconds);
        if (coins > 0) gs->getCoin(coins / player().Coin(), false);
        gs->gameOver();
    }
    // Dies past the revival threshold (a new profile's is 120 s) and waits for the offer.
    void dieForTheOffer() {
        clock().RecordTime(500);
        player().getDamaged(1e7f, true);
        seconds(1.5);
        // A failed ASSERT leaves only this helper, which must return void for it; the calling test
        // goes on.
        ASSERT_TRUE(revival().gameObject().activeSelf());
    }
};

// ---- The reward chain ---------------------------------------------------------------------------

struct ChainCase {
    // `base` is what the run earned, `owned` lists the multipliers in the order they are applied,
    // and `banked` is the whole amount expected after the single truncation.
    RewardAmounts base;
    std::vector<mulCoinChkList> owned;
    RewardAmounts banked;
};

class RewardChainCases : public ::testing::TestWithParam<ChainCase> {};

TEST_P(RewardChainCases, MultipliesExactlyAndTruncatesOnce) {
    const ChainCase c = GetParam();
    rewardChain chain(c.base);
    // The enumerator's value is the index into the table of factors, so the two must keep the same
    // order.
    for (mulCoinChkList m : c.owned)
        ASSERT_TRUE(chain.apply(gameValues::mulCoinVal[static_cast<std::size_t>(m)]));
    EXPECT_EQ(chain.value(), c.banked);
}

using M = mulCoinChkList;
// The rows also fix which amounts a factor touches: ad removal doubles all three, mul_1st_3p
// raises coins by 1.05 but gems and ap by 1.03, and the other two raise coins alone. That is why
// 100 gems become 206 in the row with every multiplier.
INSTANTIATE_TEST_SUITE_P(
    Result, RewardChainCases,
    ::testing::Values(
        // 100 x 2 x 1.05 = 210 (float gives 209.99998); 10 x 2 x 1.03 = 20.6 -> 20.
        ChainCase{{100, 10, 0}, {M::removeAD, M::mul_1st_3p}, {210, 20, 0}},
        // 20 x 1.05 = 21 (float gives 20.999999).
        ChainCase{{20, 0, 0}, {M::mul_1st_5p}, {21, 0, 0}},
        // 15 x 1.1 x 1.05 = 17.325: truncated once, not after each factor (16).
        ChainCase{{15, 3, 2}, {M::mul_1st_10p, M::mul_1st_5p}, {17, 3, 2}},
        // Every multiplier: 1000 x 2 x 1.1 x 1.05 x 1.05 = 2425.5; 100 x 2 x 1.03 = 206.
        ChainCase{
            {1000, 100, 100}, {M::removeAD, M::mul_1st_10p, M::mul_1st_5p, M::mul_1st_3p}, {2425, 206, 206}},
        ChainCase{{0, 0, 0}, {M::removeAD}, {0, 0, 0}},
        // Beyond what an int holds the amount stays at the largest one instead of wrapping round.
        ChainCase{{2147483647, 7, 0},
                  {M::removeAD, M::mul_1st_10p, M::mul_1st_5p, M::mul_1st_3p},
                  {2147483647, 14, 0}}));

TEST(Result, TheChainRefusesAFifthFactorAndReadsFactorsInWholeHundredths) {
    // As floats 1.05 and 1.03 lie slightly below their decimal values, so cutting off would read
    // 104 and 102. The factor has to be rounded to the nearest hundredth for the chain to stay
    // exact.
    EXPECT_EQ(rewardChain::hundredths(1.05f), 105);
    EXPECT_EQ(rewardChain::hundredths(1.1f), 110);
    EXPECT_EQ(rewardChain::hundredths(1.03f), 103);
    rewardChain chain({1, 1, 1});
    for (int i = 0; i < rewardChain::maxFactors; ++i)
        EXPECT_TRUE(chain.apply({2, 2, 2}));
    // Four doublings give 16. The refused fifth must leave the value there, not at 32.
    EXPECT_FALSE(chain.apply({2, 2, 2}));
    EXPECT_EQ(chain.value(), (RewardAmounts{16, 16, 16}));
}

// ---- Records ------------------------------------------------------------------------------------

struct RecordCase {
    // `season` and `all` are the records stored before the run. `isNew` is 0 for no record, 1 for
    // the season's alone and 2 when the all-time one falls as well.
    int season, all;
    double time;
    int isNew, seasonAfter, allAfter;
};

class ResultRecords : public RunEnd, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(ResultRecords, ANewRecordIsStoredInWholeSecondsAndSentToTheLeaderboards) {
    const RecordCase c = GetParam();
    startRun(1, [&](UserGameData& u) {
        u.setNewSeasonRecord(c.season);
        u.setNewAllRecord(c.all);
    });
    online();
    // Read before the end of the run, because gameOver adds the run's time to this total.
    const int whole = user().WholeTimeRecord();
    endRun(c.time);
    EXPECT_EQ(result().IsNewRecord(), c.isNew);
    EXPECT_EQ(user().SeasonTimeRecord(), c.seasonAfter);
    EXPECT_EQ(user().AllTimeRecord(), c.allAfter);
    // nearbyint rounds halves to the even neighbour: 100.5 adds 100, 401.5 adds 402 and 0.5 adds
    // nothing.
    EXPECT_EQ(user().WholeTimeRecord(), whole + static_cast<int>(std::nearbyint(c.time)));
    // Either kind of record goes to the season's leaderboard; the all-time one is sent only when
    // that record was beaten too.
    EXPECT_EQ(ranking.season.size(), c.isNew > 0 ? 1u : 0u);
    EXPECT_EQ(ranking.all.size(), c.isNew == 2 ? 1u : 0u);
    seconds(1.5);
    EXPECT_EQ(result().recordTitle->text(), c.isNew > 0 ? "신 기 록" : "기  록");
    EXPECT_EQ(result().titleBackImg->gameObject().activeSelf(), c.isNew > 0);
    EXPECT_EQ(result().record->text(),
              UserGameData::getLifeTime(std::nearbyint(static_cast<float>(c.time)), true));
    // The best time shown is the season's: after 250.4 s against 100 and 400 it reads 250, not
    // 400.
    EXPECT_EQ(result().bestRecord->text(),
              UserGameData::getLifeTime(static_cast<float>(c.seasonAfter), false));
}

// The unrounded time decides, and it must be strictly greater. So 99.9 is no record although it
// rounds to 100, 100 itself is none, and 0.5 beats an empty record of 0 while storing 0 again.
INSTANTIATE_TEST_SUITE_P(Result, ResultRecords,
                         ::testing::Values(
                             // 100.5 rounds to even 100 and is still announced as new.
                             RecordCase{100, 400, 100.5, 1, 100, 400},
                             RecordCase{100, 400, 250.4, 1, 250, 400},
                             RecordCase{100, 400, 99.9, 0, 100, 400}, RecordCase{100, 400, 100, 0, 100, 400},
                             RecordCase{100, 400, 401.5, 2, 402, 402},
                             // Kept as 406: the run's own text reads the same whole seconds.
                             RecordCase{100, 400, 405.6, 2, 406, 406}, RecordCase{0, 0, 0.5, 2, 0, 0}));

TEST_F(RunEnd, TheNewRecordTitleBlinksInTheColourOfItsKind) {
    startRun(1, [](UserGameData& u) { u.setNewAllRecord(50); });
    endRun(80);
    std::vector<Color> seen;
    // Sixty frames are one second, enough for about five colours. Only changes are collected, so
    // the size of `seen` counts the blinks and not the frames.
    for (int i = 0; i < 60; ++i) {
        frames(1);
        if (seen.empty() || !(seen.back() == result().recordTitle->color))
            seen.push_back(result().recordTitle->color);
    }
    // About one change every 0.2 s, between white and orange.
    EXPECT_GE(seen.size(), 4u);
    for (const Color& c : seen)
        EXPECT_TRUE(c == Color::white() || c == (Color{1, 0.5f, 0, 1}));
}

TEST_F(RunEnd, TheDaySkinQuestIsDoneByARunInTheDaysSkin) {
    // The quest asks for whatever skin the profile wears, so the test does not depend on which one
    // that is.
    startRun(1, [](UserGameData& u) { u.QuestSkin(u.Skin()); });
    endRun(30);
    EXPECT_EQ(user().DayQuestSkin(), 1);
}

// ---- Banking and count-ups ----------------------------------------------------------------------

struct BankCase {
    std::vector<mulCoinChkList> owned;
    int coin, gem;
    RewardAmounts banked;
    // The advertisement count after the run. Ad removal alone raises it: its doubling counts as a
    // watched advertisement, though none is shown.
    int adsAfter;
};

class ResultBanking : public RunEnd, public ::testing::WithParamInterface<BankCase> {};

TEST_P(ResultBanking, BanksWithEveryOwnedMultiplierAndCountsUpToIt) {
    const BankCase c = GetParam();
    startRun(1, [&](UserGameData& u) {
        for (mulCoinChkList m : c.owned) {
            // Ad removal is kept in two places, as a multiplier in the list and as a flag of its
            // own, and the profile needs both to match a real owner.
            u.AddMulCoinList(m);
            if (m == mulCoinChkList::removeAD) u.RemoveAd(true);
        }
    });
    const int coins = user().Coin(), gems = user().Gem();
    for (int g = 0; g < c.gem; ++g)
        gs->getGem();
    endRun(30, static_cast<float>(c.coin));
    // No frame has run since gameOver, so this and the balances below show that banking happens at
    // once. The count-up afterwards is display only and cannot change what was paid.
    EXPECT_EQ(result().Banked(), c.banked);
    EXPECT_EQ(user().Coin(), coins + c.banked.coin);
    EXPECT_EQ(user().Gem(), gems + c.banked.gem);
    EXPECT_EQ(user().AdRecord(), c.adsAfter);
    ASSERT_TRUE(user().GameReward().has_value());
    EXPECT_EQ((*user().GameReward())[0], c.banked.coin);
    EXPECT_EQ((*user().GameReward())[1], c.banked.gem);

    // Each owned multiplier shows its badge and counts the totals up; they end at the bank.
    seconds(1.5 + 3 * static_cast<double>(c.owned.size()));
    // Limited to 600 frames, or ten seconds, so a count-up that never ends fails the next
    // expectation instead of hanging the test.
    for (int i = 0; i < 60 * 10 && result().Counting(); ++i)
        frames(1);
    EXPECT_FALSE(result().Counting());
    EXPECT_EQ(result().Shown(), c.banked);
    EXPECT_EQ(result().coinText->text(), std::to_string(c.banked.coin));
    // Badge i belongs to the multiplier with the value i, and a badge must stay hidden for each
    // one not owned.
    for (std::size_t i = 0; i < resultPopup::badgeCount; ++i) {
        const bool owned =
            std::find(c.owned.begin(), c.owned.end(), static_cast<mulCoinChkList>(i)) != c.owned.end();
        EXPECT_EQ(result().per[i]->activeSelf(), owned) << i;
    }
}

// Amounts that come out whole must not lose a unit: 350 x 1.1 is 385 and 20 x 1.05 is 21. The row
// without multipliers banks the 186 coins and 2 gems unchanged.
INSTANTIATE_TEST_SUITE_P(Result, ResultBanking,
                         ::testing::Values(BankCase{{M::removeAD, M::mul_1st_3p}, 100, 10, {210, 20, 0}, 1},
                                           BankCase{{M::mul_1st_5p}, 20, 0, {21, 0, 0}, 0},
                                           BankCase{{M::mul_1st_10p, M::mul_1st_5p}, 15, 3, {17, 3, 0}, 0},
                                           BankCase{{}, 186, 2, {186, 2, 0}, 0},
                                           BankCase{{M::mul_1st_10p}, 350, 1, {385, 1, 0}, 0}));

// A float sum of 1.05f (1.0499999523) a thousand times is 1049.99...: a coin lost at the hand-over.
TEST_F(RunEnd, AThousandGainsOfAFractionalCoinAddUpExactly) {
    startRun();
    for (int i = 0; i < 1000; ++i)
        gs->getCoin(1.05f / player().Coin(), false);
    EXPECT_EQ(gs->coinText->text(), "1050");
    gs->gameOver();
    EXPECT_EQ(result().Banked().coin, 1050);
}

TEST_F(RunEnd, WithAdRemovalTheAdvertisementButtonIsGreyAndNeverTakesATouch) {
    startRun(1, [](UserGameData& u) {
        u.RemoveAd(true);
        u.AddMulCoinList(mulCoinChkList::removeAD);
    });
    online();
    endRun(30, 100);
    // Checked in each of 480 frames, since a button that opened only for a moment during the
    // opening or the count-up would still take a touch.
    for (int i = 0; i < 8 * 60; ++i) {
        frames(1);
        ASSERT_FALSE(result().adsButton->raycastTarget);
    }
    EXPECT_TRUE(result().adsButton->color == resultPopup::grey);
    // Called directly, past the grey button. The service is online and would pay, so ad removal is
    // what has to stop it.
    result().doubleCoin();
    EXPECT_EQ(ad.shown, 0);
    EXPECT_TRUE(result().lobbyButton->raycastTarget);
}

TEST_F(RunEnd, TheCountUpStopsWithTheCoinsAndSetsTheOthers) {
    startRun(1, [](UserGameData& u) {
        u.RemoveAd(true);
        u.AddMulCoinList(mulCoinChkList::removeAD);
    });
    // Forty gems double to 80 while 5 coins double to 10: the gems have forty steps to go when the
    // coins are done after five, which makes the jump visible.
    for (int g = 0; g < 40; ++g)
        gs->getGem();
    endRun(30, 5);
    std::vector<RewardAmounts> steps;
    for (int i = 0; i < 6 * 60; ++i) {
        frames(1);
        if (steps.empty() || !(steps.back() == result().Shown())) steps.push_back(result().Shown());
    }
    // Coins 5 -> 10 one a frame with the gems beside them; then the gems jump to 80.
    const std::vector<RewardAmounts> expected = {{5, 40, 0}, {6, 41, 0},  {7, 42, 0}, {8, 43, 0},
                                                 {9, 44, 0}, {10, 45, 0}, {10, 80, 0}};
    EXPECT_EQ(steps, expected);
}

TEST_F(RunEnd, TheButtonsTakeTouchesOnlyOnceTheOpeningHasShownTheRecord) {
    startRun();
    online();
    endRun(30, 10);
    EXPECT_FALSE(result().lobbyButton->raycastTarget);
    EXPECT_FALSE(result().adsButton->raycastTarget);
    // Both actions are called past the locked buttons while the opening still plays, so they must
    // check the lock themselves.
    result().goHome();
    result().doubleCoin();
    EXPECT_EQ(ad.shown, 0);
    seconds(1.3);
    EXPECT_TRUE(result().lobbyButton->raycastTarget);
    EXPECT_TRUE(result().adsButton->raycastTarget);
}

TEST_F(RunEnd, TheAdvertisementDoublesTheRewardOnceAndCountsItUp) {
    startRun(1, [](UserGameData& u) { u.AddMulCoinList(mulCoinChkList::mul_1st_10p); });
    online();
    const int coins = user().Coin(), ads = user().AdRecord();
    endRun(30, 15);
    seconds(1.3);
    // Taken after the opening, so the saves made at the end of the run do not count for the
    // advertisement.
    const int saves = cloud.saves;
    tap(result().adsButton->gameObject());
    EXPECT_EQ(ad.shown, 1);
    EXPECT_TRUE(result().Doubled());
    // The truncated amount is doubled, giving 32; doubling 16.5 before the truncation would give
    // 33.
    EXPECT_EQ(user().Coin(), coins + 2 * 16); // 15 x 1.1 = 16.5 -> 16, twice
    EXPECT_EQ(user().AdRecord(), ads + 1);
    EXPECT_EQ(user().DayQuestAd(), 1);
    EXPECT_EQ((*user().GameReward())[0], 32);
    EXPECT_GT(cloud.saves, saves);
    EXPECT_FALSE(result().adsButton->raycastTarget);
    // A second request must not pay again, so the balance stays at 32 above the start.
    result().doubleCoin();
    EXPECT_EQ(user().Coin(), coins + 32);
    // Counting() may not be true yet right after the reward, so the loop also waits for the
    // doubled total; eight seconds is its limit.
    for (int i = 0; i < 60 * 8 && (result().Counting() || result().Shown().coin != 32); ++i)
        frames(1);
    EXPECT_EQ(result().Shown().coin, 32);
}

TEST_F(RunEnd, OfflineTheAdvertisementButtonDoesNothing) {
    startRun();
    online();
    cloud.online = false;
    const int coins = user().Coin();
    endRun(30, 15);
    seconds(1.3);
    // With the advertisement ready to pay, the failed network check alone keeps it from being
    // shown. The 15 coins of the run are banked all the same.
    result().doubleCoin();
    EXPECT_EQ(ad.shown, 0);
    EXPECT_EQ(user().Coin(), coins + 15);
}

TEST_F(RunEnd, TheRunsEarningsAreInTheDeviceStoreAfterTheResult) {
    startRun();
    const int coins = user().Coin();
    for (int g = 0; g < 3; ++g)
        gs->getGem();
    endRun(75.4, 68);
    seconds(1.3);
    result().goHome();
    // A fresh profile object is filled from the device store, so the figures below are what was
    // written and not what the running game still holds in memory.
    UserGameData stored;
    ASSERT_TRUE(stored.loadOffLineData());
    EXPECT_EQ(stored.Coin(), coins + 68);
    // The profile starts with 10 gems here, and the three from the run are added to them.
    EXPECT_EQ(stored.Gem(), 10 + 3);
    EXPECT_EQ(stored.PlayCount(), 1);
    EXPECT_EQ(stored.SeasonTimeRecord(), 75);
    EXPECT_EQ(stored.AllTimeRecord(), 75);
    EXPECT_EQ(stored.WholeTimeRecord(), 75);
}

// ---- Pause --------------------------------------------------------------------------------------

TEST_F(RunEnd, ExitingFromThePauseEndsTheRunWithTheTimeReached) {
    startRun();
    // Keeps the snowman alive for the twelve seconds, so the exit and not a death ends the run.
    player().IsInvinc(true);
    seconds(12);
    gs->openPause();
    // Read once the pause is open, when the clock stands still; the two frames of the tap
    // therefore add nothing to it.
    const double reached = clock().RecordTime();
    tap(named(pausePanel(), "exit"));
    EXPECT_TRUE(gs->GameOver());
    EXPECT_FALSE(pausePanel().gameObject().activeSelf());
    EXPECT_TRUE(result().gameObject().activeSelf());
    EXPECT_EQ(user().WholeTimeRecord(), static_cast<int>(std::nearbyint(reached)));
    seconds(1.3);
    EXPECT_EQ(result().record->text(),
              UserGameData::getLifeTime(std::nearbyint(static_cast<float>(reached)), true));
}

TEST_F(RunEnd, TheResumeCountsThreeTwoOneOverOneAndAHalfRealSeconds) {
    startRun();
    gs->openPause();
    ASSERT_TRUE(gs->Pause());
    EXPECT_TRUE(pausePanel().menu->activeSelf());
    EXPECT_FALSE(pausePanel().countdown->gameObject().activeSelf());
    // Real time: a time scale of 0 does not stop the countdown.
    Time::setTimeScale(0);
    tap(named(pausePanel(), "resume"));
    EXPECT_FALSE(pausePanel().menu->activeSelf());
    std::vector<std::string> shown;
    int framesPaused = 0;
    // The text is read before each step, so the first number is not missed. The limit of 200
    // frames ends the loop if the countdown never does.
    while (gs->Pause() && framesPaused < 200) {
        const std::string& now = pausePanel().countdown->text();
        if (shown.empty() || shown.back() != now) shown.push_back(now);
        frames(1);
        ++framesPaused;
    }
    // The time scale is global, so it goes back to 1 before the expectations and before any other
    // test runs.
    Time::setTimeScale(1);
    EXPECT_FALSE(gs->Pause());
    EXPECT_FALSE(pausePanel().gameObject().activeSelf());
    // The tap's second frame plus 90 frames of 1/60 s, give or take the frame the tap resumed in.
    EXPECT_NEAR(framesPaused, 89, 2);
    // 3, 2, 1, and possibly 0 for the one frame at the very end.
    if (shown.size() == 4 && shown.back() == "0") shown.pop_back();
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1"}));
    EXPECT_NEAR(pausePanel().background->color.a, 0, 1e-3);
}

TEST_F(RunEnd, TheOptionsSetTheVolumesTheirHandlesAndTheDamageNumbers) {
    startRun();
    gs->openPause();
    tap(named(pausePanel(), "option"));
    ASSERT_TRUE(pausePanel().optionPage->activeSelf());
    // `picture` is the index of the handle's image: 0 for a volume below 0.1, 1 from 0.1 upwards.
    struct Case {
        float volume;
        std::size_t picture;
    };
    for (const Case c : {Case{0.05f, 0}, Case{0.1f, 1}, Case{0.8f, 1}, Case{0, 0}}) {
        pausePanel().bgmSlider->setValue(c.volume);
        pausePanel().sfxSlider->setValue(c.volume);
        EXPECT_FLOAT_EQ(BaseManager::option.BgmVol, c.volume);
        EXPECT_FLOAT_EQ(BaseManager::option.SfxVol, c.volume);
        EXPECT_EQ(pausePanel().bgmHandle->sprite, pausePanel().imgs[c.picture]) << c.volume;
        EXPECT_EQ(pausePanel().sfxHandle->sprite, pausePanel().imgs[c.picture]) << c.volume;
    }
    EXPECT_FALSE(gs->DmgfntMng()->Toggle());
    tap(pausePanel().dmgToggle->gameObject());
    EXPECT_TRUE(gs->DmgfntMng()->Toggle());
    tap(named(pausePanel(), "optionClose"));
    EXPECT_TRUE(pausePanel().menu->activeSelf());
    // The options are static and outlive the run; without this reset the next test would start
    // with both volumes at 0.
    BaseManager::option = Option{};
}

TEST_F(RunEnd, TheSkillPageListsTheLearnedKeysInKeyOrder) {
    startRun();
    // Learned out of order, and att twice, so the page has to sort by key and show one cell at
    // level 2 instead of two cells. The snowball cell comes without being learned here.
    player().getSkill(SkillKeyList::icicle);
    player().getSkill(SkillKeyList::att);
    player().getSkill(SkillKeyList::att);
    gs->openPause();
    tap(named(pausePanel(), "skills"));
    ASSERT_TRUE(pausePanel().skillPage->activeSelf());
    const auto& cells = pausePanel().SkillList();
    ASSERT_EQ(cells.size(), 3u);
    // Keeps what follows the first line break. Without a break, find gives npos, which wraps to 0
    // when 1 is added, and the whole text is compared.
    const auto line = [](getSkillCase* c) { return c->text->text().substr(c->text->text().find('\n') + 1); };
    EXPECT_EQ(line(cells[0]), "Lvl.2"); // att, an ability, comes first
    EXPECT_EQ(line(cells[1]), "Lvl.1"); // snowball
    EXPECT_EQ(line(cells[2]), "Lvl.1"); // icicle
    tap(named(pausePanel(), "skillClose"));
    tap(named(pausePanel(), "skills"));
    EXPECT_EQ(pausePanel().SkillList().size(), 3u) << "the cells are reused";
}

// ---- Revival ------------------------------------------------------------------------------------

TEST_F(RunEnd, TheRevivalOfferEndsTheRunAfterThreeSeconds) {
    startRun();
    dieForTheOffer();
    EXPECT_FALSE(gs->GameOver());
    // After 2.9 of the three seconds about 0.03 of the bar is left; the 0.15 s further down pass
    // the limit at 3.05 s.
    seconds(2.9);
    EXPECT_FALSE(gs->GameOver());
    EXPECT_LT(revival().timeBar->fillAmount(), 0.1f);
    seconds(0.15);
    EXPECT_TRUE(gs->GameOver());
    EXPECT_FALSE(revival().gameObject().activeSelf());
    EXPECT_TRUE(result().gameObject().activeSelf());
}

TEST_F(RunEnd, AnAdvertisementThatPaysNothingEndsTheRunHalfASecondLater) {
    startRun();
    online();
    ad.pays = false;
    dieForTheOffer();
    seconds(1);
    revival().watchingAd();
    EXPECT_EQ(ad.shown, 1);
    // The refusal arrived inside watchingAd, so the half second runs from there: 0.45 s is just
    // short of it, 0.55 s just past it.
    seconds(0.45);
    EXPECT_FALSE(gs->GameOver());
    seconds(0.1);
    EXPECT_TRUE(gs->GameOver());
}

TEST_F(RunEnd, AWatchedAdvertisementRevivesTheSnowmanWithItsAnimation) {
    startRun();
    online();
    const int ads = user().AdRecord();
    dieForTheOffer();
    tap(named(revival(), "adButton"));
    // The reward is the run's input: it revives at the next step, as a replay of the run does.
    frames(1);
    EXPECT_FALSE(revival().gameObject().activeSelf());
    EXPECT_EQ(user().AdRecord(), ads + 1);
    seconds(2);
    EXPECT_FALSE(gs->GameOver());
    EXPECT_FALSE(player().IsDie());
    EXPECT_FALSE(gs->Pause());
    EXPECT_FLOAT_EQ(player().Hp(), player().MaxHp());
    // Five seconds in all since the reward, longer than the offer lasts, so a timer left running
    // would have ended the run by now.
    seconds(3);
    EXPECT_FALSE(gs->GameOver()) << "a revived run no longer times out";
}

// The desktop's own test ad behind the advertisement slot: its overlay counts five real seconds
// and pays, or pays nothing when closed early.
struct DesktopAd : IRewardAd {
    TestAdProvider provider;
    // The second callback is dropped, so an early close gives the game no answer through it. The
    // run must still end in that case, which the closedEarly row checks.
    void showRewardAd(std::function<void()> reward, std::function<void()>) override {
        provider.load("test", {});
        provider.show(std::move(reward), {});
    }
};

struct DesktopAdCase {
    bool closedEarly;
    bool revives;
};

class RevivalByDesktopAd : public RunEnd, public ::testing::WithParamInterface<DesktopAdCase> {};

TEST_P(RevivalByDesktopAd, TheOfferWaitsWhileTheAdPlaysAndEndsHalfASecondAfterAnEarlyClose) {
    const DesktopAdCase c = GetParam();
    startRun();
    DesktopAd desktop;
    // Bound by hand and not through online(), which would put the instantly answering
    // advertisement into the slot.
    ServiceSlot<ICloudSave>::bind(&cloud);
    ServiceSlot<IRewardAd>::bind(&desktop);
    dieForTheOffer();
    revival().watchingAd();
    ASSERT_TRUE(desktop.provider.showing());
    // Two seconds are well short of the advertisement's five, and 5.2 are just past them. The
    // longer wait also exceeds the offer's three seconds, so it fails if the offer keeps counting
    // behind the overlay.
    seconds(c.closedEarly ? 2 : 5.2);
    EXPECT_FALSE(gs->GameOver()) << "the offer's time stands still behind the ad";
    // Paid or not, the game goes on once the viewer closes the ad.
    GameObject* close = descendant(GameObject::Find("testAd")->transform(), "adClose");
    ASSERT_NE(close, nullptr);
    tap(*close);
    EXPECT_EQ(Time::timeScale(), 1);
    seconds(0.45);
    EXPECT_FALSE(gs->GameOver());
    // Without the reward 0.55 s in all pass the half second of grace; with it the longer wait
    // leaves time for the revival to finish.
    seconds(c.closedEarly ? 0.1 : 2);
    EXPECT_EQ(gs->GameOver(), !c.revives);
    EXPECT_EQ(player().IsDie(), !c.revives);
    // `desktop` is local to this test, so the slot must let go of it before it is destroyed;
    // TearDown releases only the fixture's own advertisement.
    ServiceSlot<IRewardAd>::release(&desktop);
}

INSTANTIATE_TEST_SUITE_P(Revival, RevivalByDesktopAd,
                         ::testing::Values(DesktopAdCase{false, true}, DesktopAdCase{true, false}));

struct GemCase {
    int gems;
    bool revives;
};

class RevivalByGems : public RunEnd, public ::testing::WithParamInterface<GemCase> {};

TEST_P(RevivalByGems, TenGemsPayForTheRevivalAndFewerCannotBeTouched) {
    const GemCase c = GetParam();
    startRun(1, [&](UserGameData& u) { u.Gem(c.gems); });
    dieForTheOffer();
    Image* button = revival().gemButton;
    EXPECT_EQ(button->raycastTarget, c.revives);
    EXPECT_EQ(button->color == Color::white(), c.revives);
    // Called directly, also with 9 gems, where the button takes no touch: the payment has to check
    // the balance itself and leave the 9 gems alone.
    revival().payGem();
    EXPECT_EQ(user().Gem(), c.revives ? c.gems - 10 : c.gems);
    // Outlasts the three seconds of the offer, so a run that was not paid for is over by then.
    seconds(3.5);
    EXPECT_EQ(gs->GameOver(), !c.revives);
    if (c.revives) {
        // The revived run is still going, so the store can only hold the lower balance if the
        // payment itself wrote it.
        UserGameData stored;
        ASSERT_TRUE(stored.loadOffLineData());
        EXPECT_EQ(stored.Gem(), c.gems - 10) << "the payment is kept at once";
    }
}

// 9 is one short, 10 is exactly enough and leaves 0, and 25 leaves 15.
INSTANTIATE_TEST_SUITE_P(Revival, RevivalByGems,
                         ::testing::Values(GemCase{9, false}, GemCase{10, true}, GemCase{25, true}));

TEST_F(RunEnd, GivingUpTheRevivalEndsTheRunAtOnce) {
    startRun();
    dieForTheOffer();
    // No wait follows: the tap's two frames are all the run gets before it must be over.
    tap(named(revival(), "cancelButton"));
    EXPECT_TRUE(gs->GameOver());
    EXPECT_FALSE(revival().gameObject().activeSelf());
}

TEST_F(RunEnd, TheSnowmanFallsAndFadesWhereItDied) {
    startRun();
    const Vector3 at = playerPos();
    player().getDamaged(1e7f, true);
    frames(1);
    // The falling figure hangs under the enemy manager and not under the player, so its place has
    // to be compared with the position noted before the death.
    GameObject* fallObject = descendant(gs->EnemyMng()->transform(), "snowmanDie");
    ASSERT_NE(fallObject, nullptr);
    Transform* fall = &fallObject->transform();
    ASSERT_NE(fall, nullptr);
    EXPECT_TRUE(fall->gameObject().activeSelf());
    EXPECT_NEAR(fall->position().x, at.x, 0.5f);
    seconds(0.5);
    EXPECT_LT(fall->localRotation(), -45);
    seconds(0.5);
    EXPECT_FALSE(fall->gameObject().activeSelf());
}

} // namespace

} // namespace pellora
