// The game against a real pellora-server on loopback (SQLite): the start-up signs in and writes or
// loads the cloud profile, single values are written alone, the new-day check fires once a day,
// a server killed in the middle of a save leaves the game playing offline until it is back, and a
// run's leaderboard score is read back in the top list.
#include "OnlineFixture.h"

#include "assembly/RunReplay.h"
#include "assembly/runSimulator.h"

#include "foundation/UserGameData.h"
#include "foundation/gameValues.h"
#include "online/BackendManager.h"
#include "online/PushListener.h"
#include "platform/Log.h"

#include <chrono>
#include <cmath>
#include <thread>

namespace pellora::test {
namespace {

// A new fixture object is built for each test, so every test has its own server process on its own
// folder and sees no accounts, scores or mail of another test. The game is stopped in TearDown(),
// before the server member is destroyed.
class CloudSave : public GameFixture {
protected:
    // The server must be up before startGame(), because the start-up signs in as soon as the game
    // is stepped. startedUp() is also true for a start-up that stopped, so the connection and the
    // sign-in are asserted separately. A failed assertion here keeps the test body from running.
    void SetUp() override {
        ASSERT_TRUE(server.start());
        startGame(server.url());
        ASSERT_TRUE(startedUp());
        ASSERT_TRUE(startUp()->ConnectComplete());
        ASSERT_TRUE(auth().isLoginFb());
    }
    // Starts a save and steps until it has been answered either way.
    bool save(LogCapture& log) {
        // Lines of an earlier save would end the wait at once, so the log is emptied first. True
        // means only that an answer came, and a failure line counts as one; a caller that needs
        // success checks for "저장 완료" itself.
        log.clear();
        auth().SaveDataServer();
        return stepUntil([&] {
            for (const std::string& line : log.lines())
                if (line == "저장 완료" || line.rfind("cloud save failed", 0) == 0) return true;
            return false;
        });
    }
    ServerProcess server{freshFolder("server"), testServerSettings()};
};

TEST_F(CloudSave, ANewAccountWritesAFreshProfileAndTheNextStartLoadsIt) {
    std::string uid = auth().Uid();
    EXPECT_NE(uid, AuthManager::offlineUid);
    nlohmann::json record = cloudRecord(server.url());
    ASSERT_TRUE(record.value("exists", false)) << record.dump();
    EXPECT_EQ(record["value"]["_property"]["_nickName"], "ready_Player_1");
    // The first element is the coin count that profile().Coin() reads and writes; a new account
    // starts with 1000.
    EXPECT_EQ(record["value"]["_property"]["_currency"], (nlohmann::json{1000, 10, 1}));

    // Values unlike the defaults, so that the second start can only have them from a saved
    // profile.
    profile().Coin(4321);
    profile().NickName("눈사람");
    LogCapture log;
    ASSERT_TRUE(save(log));
    ASSERT_TRUE(log.contains("저장 완료"));

    // A second start on the same device: the same account, the cloud profile replaces the default.
    startGame(server.url());
    // startGame() reopens the store in the same folder, so the device credentials survive and lead
    // back to the same uid.
    ASSERT_TRUE(startedUp());
    ASSERT_TRUE(startUp()->ConnectComplete());
    EXPECT_EQ(auth().Uid(), uid);
    EXPECT_EQ(auth().existCheck(), AuthManager::ExistCheck::found);
    EXPECT_EQ(profile().Coin(), 4321);
    EXPECT_EQ(profile().NickName(), "눈사람");
    // The backend learns the account's nickname from the start-up's identity call, which the game
    // sends without waiting: asked until it has arrived (or for five seconds).
    Call identity;
    for (int i = 0; i < 100; ++i) {
        identity = request(server.url(), "GET", "/v1/identity", "", accountToken(server.url()));
        if (identity.body.value("nickname", "") == "눈사람") break;
        // The game moves only when it is stepped; a bare sleep would leave its own identity call
        // without progress.
        frames(3);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(identity.body.value("nickname", ""), "눈사람") << identity.body.dump();
}

TEST_F(CloudSave, TheSkinAndTheLastSaveTimeAreWrittenAlone) {
    nlohmann::json before = cloudRecord(server.url())["value"];
    // The coins are changed only in memory. If saveSelectSkin() wrote the whole profile, 999999
    // would reach the cloud and the comparison of "_currency" below would fail.
    profile().Coin(999999);
    profile().Skin(3);
    auth().saveSelectSkin();
    // saveSelectSkin() reports nothing back, so the record itself is polled. A read that fails
    // gives null, which is not equal to 3, and the wait goes on.
    ASSERT_TRUE(stepUntil([&] { return cloudRecord(server.url())["value"]["_property"]["_skin"] == 3; }));
    nlohmann::json afterSkin = cloudRecord(server.url())["value"];
    EXPECT_EQ(afterSkin["_property"]["_currency"], before["_property"]["_currency"])
        << "only the skin is written";

    bool done = false;
    // The coroutine uses the captures through this closure, so the closure has to be a named local
    // that lives until done is set; a temporary would be gone at the first suspension.
    auto routine = [&]() -> Routine {
        co_await auth().saveLastLogin();
        done = true;
    };
    auth().StartCoroutine(routine());
    ASSERT_TRUE(stepUntil([&] { return done; }));
    nlohmann::json afterLogin = cloudRecord(server.url())["value"];
    // Read as 64 bits: a present-day time in milliseconds is around 1.7e12, far beyond a 32-bit
    // integer.
    std::int64_t written = afterLogin["_util"]["_lastSave"].get<std::int64_t>();
    EXPECT_EQ(written, profile().LastSave());
    std::int64_t nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
    // The tolerance is ten minutes, 600000 ms. A time in seconds, around 1.7e9, would miss it by
    // more than 1.6e12.
    EXPECT_LT(std::llabs(written - nowMs), 10 * 60 * 1000) << "the server's time in milliseconds";
    // The one field allowed to differ is taken out of both copies, so the comparison covers the
    // rest of the record, the skin written before included.
    afterLogin["_util"].erase("_lastSave");
    afterSkin["_util"].erase("_lastSave");
    EXPECT_EQ(afterLogin, afterSkin) << "only the last save time is written";
}

TEST_F(CloudSave, TheNewDayCheckFiresOncePerDay) {
    int tomorrows = 0;
    auth().WhenTomorrow = [&] { ++tomorrows; };
    // Runs one check to its end. It returns whether the coroutine finished, not whether the day
    // changed; that is read from tomorrows.
    auto check = [&] {
        bool done = false;
        auto routine = [&]() -> Routine {
            co_await auth().checkNextDay(false);
            done = true;
        };
        auth().StartCoroutine(routine());
        return stepUntil([&] { return done; });
    };
    // The last save a day ago: the first check of today fires, the second does not.
    std::int64_t dayAgo = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::system_clock::now().time_since_epoch() - std::chrono::hours(24))
                              .count();
    // Written straight into the server's record over HTTP, past the running game, with the
    // account's own token. The value is a bare JSON number in milliseconds, the same form
    // saveLastLogin() leaves there.
    ASSERT_EQ(request(server.url(), "PUT", "/v1/records/User/" + auth().Uid() + "/_util/_lastSave",
                      std::to_string(dayAgo), accountToken(server.url()))
                  .status,
              200);
    ASSERT_TRUE(check());
    EXPECT_EQ(tomorrows, 1);
    ASSERT_TRUE(check());
    EXPECT_EQ(tomorrows, 1) << "\"_lastSave\" already holds today";
    // A first save (isFirst) checks nothing.
    LogCapture log;
    bool done = false;
    auto first = [&]() -> Routine {
        co_await auth().saveDataToFB(true);
        done = true;
    };
    auth().StartCoroutine(first());
    ASSERT_TRUE(stepUntil([&] { return done; }));
    // Still 1 from the first check: the counter is never reset, so an extra call would show as 2.
    EXPECT_EQ(tomorrows, 1);
}

TEST_F(CloudSave, AServerKilledMidSaveLeavesTheGameOfflineAndTheNextSaveSucceeds) {
    // Capturing starts before the save, so the failure line cannot be missed whenever it comes.
    LogCapture log;
    // The server stops answering with a save on its way; then it dies.
    server.pause();
    profile().Coin(1111);
    auth().SaveDataServer();
    // These frames let the request leave the game while the server is paused. Killing it straight
    // after SaveDataServer() could hit a save that had not been sent yet.
    frames(30);
    server.kill();
    ASSERT_TRUE(stepUntil([&] {
        for (const std::string& line : log.lines())
            if (line.rfind("cloud save failed", 0) == 0) return true;
        return false;
    }));
    // The failed save and the loss of the network are separate events, so each gets its own wait.
    ASSERT_TRUE(stepUntil([&] { return !auth().networkCheck(); }));
    frames(60); // the game goes on
    EXPECT_EQ(profile().Coin(), 1111) << "a failed save changes nothing in the profile";

    // The game is not restarted and keeps the address given to startGame(), so the server has to
    // come back on the same one.
    ASSERT_TRUE(server.restart());
    ASSERT_TRUE(stepUntil([&] { return auth().networkCheck(); }));
    profile().Coin(2222);
    // save() clears the log first; otherwise the failure line from the killed server would end
    // this wait immediately.
    ASSERT_TRUE(save(log));
    EXPECT_TRUE(log.contains("저장 완료"));
    EXPECT_EQ(cloudRecord(server.url())["value"]["_property"]["_currency"][0], 2222);
}

TEST_F(CloudSave, ACallThatTimesOutTakesItsFailurePath) {
    Settings quick = testSettings();
    // testSettings() allows 8000 ms for a request; 1500 ms makes the time-out come soon. Settings
    // are taken at a start, hence the second startGame() on the same device.
    quick.requestTimeoutMs = 1500;
    startGame(server.url(), quick);
    ASSERT_TRUE(startedUp());
    ASSERT_TRUE(startUp()->ConnectComplete());
    std::int64_t before = profile().LastSave();
    server.pause();
    LogCapture log;
    bool after = false, failed = false;
    BackendManager::instance()->getTimeStamp([&] { after = true; }, [&] { failed = true; });
    // Waiting for either callback lets a wrong outcome fail at the next check instead of running
    // into the wait's own limit. The locals must outlive the call, as both callbacks write to
    // them.
    ASSERT_TRUE(stepUntil([&] { return after || failed; }));
    EXPECT_TRUE(failed);
    EXPECT_TRUE(log.contains("Fail"));
    EXPECT_EQ(profile().LastSave(), before);
    server.resume();
    // after is still false here, since only failed was set, so this wait proves that a new call
    // succeeds once the server runs again.
    BackendManager::instance()->getTimeStamp([&] { after = true; });
    ASSERT_TRUE(stepUntil([&] { return after; }));
}

TEST_F(CloudSave, ARunsLeaderboardScoreIsReadBackInTheTopList) {
    // The replay of a bot's 40-second run (the game is stopped meanwhile: a run has the process's
    // engine to itself), then the game again on the same device with that run as its record.
    stopGame();
    runSimulator sim;
    sim.maxSeconds = 40;
    RunReplay run;
    sim.record(4, run);
    startGame(server.url());
    ASSERT_TRUE(startedUp());
    ASSERT_TRUE(startUp()->ConnectComplete());
    // Rounded to whole seconds, for example 39.6 to 40, and the same integer goes into the
    // profile's records and the expected score. Two separate roundings could disagree by a second.
    const int seconds = static_cast<int>(std::nearbyint(run.outcome.survivalSeconds));
    const int bosses = static_cast<int>(run.outcome.bossKills);
    const std::int64_t score = BackendManager::rankScore(bosses, seconds);

    BackendManager& backend = *BackendManager::instance();
    profile().Skin(2);
    // The two ranking calls below receive the boss count and the replay but no time, so the
    // seconds have to be in the profile before they are made.
    profile().setNewSeasonRecord(seconds);
    profile().setNewAllRecord(seconds);
    LogCapture log;
    backend.setSeasonRankingRecord(bosses, run.encode());
    backend.setAllRankingRecord(bosses, run.encode());
    ASSERT_TRUE(stepUntil(
        [&] { return std::count(log.lines().begin(), log.lines().end(), std::string("Success")) == 2; }));

    for (bool isSeason : {true, false}) {
        // Empty means not answered yet. It is declared inside the loop, so the second board cannot
        // pass on the reply of the first.
        std::optional<nlohmann::json> top;
        backend.getRankingTotal(isSeason, [&](const nlohmann::json& reply) { top = reply; });
        ASSERT_TRUE(stepUntil([&] { return top.has_value(); }));
        // The server's folder is new, so this run is the only entry and must also rank first,
        // counted from 1.
        ASSERT_EQ((*top)["list"].size(), 1u) << top->dump();
        const auto& entry = (*top)["list"][0];
        EXPECT_EQ(entry["score"], score);
        EXPECT_EQ(entry["nickname"], "ready_Player_1");
        EXPECT_EQ(entry["data"]["_skin"], 2);

        std::optional<nlohmann::json> mine;
        backend.getRankingPersonal(isSeason, [&](const nlohmann::json& reply) { mine = reply; });
        ASSERT_TRUE(stepUntil([&] { return mine.has_value(); }));
        EXPECT_EQ((*mine)["ranking"], 1);
    }
    std::optional<nlohmann::json> previous;
    backend.getPreSeasonRankingPersonal([&](const nlohmann::json& reply) { previous = reply; });
    ASSERT_TRUE(stepUntil([&] { return previous.has_value(); }));
    EXPECT_EQ((*previous)["ranking"], -1) << "no entry in the previous season";
}

TEST_F(CloudSave, TheMailboxAndCouponsGoThroughTheBackend) {
    BackendManager& backend = *BackendManager::instance();
    ASSERT_EQ(request(server.url(), "POST", "/v1/admin/coupons",
                      R"({"code":"WELCOME","item_code":"gem","item_count":100})", "", kAdminKey)
                  .status,
              201);
    // Dividing the status by 100 accepts any success code: 200 and 201 both give 2, while 404
    // gives 4.
    ASSERT_EQ(request(server.url(), "POST", "/v1/admin/gifts",
                      nlohmann::json{{"to", auth().Uid()},
                                     {"item_code", "gem"},
                                     {"item_count", 5},
                                     {"message", "op1/사과/0/5/0"}}
                          .dump(),
                      "", kAdminKey)
                      .status /
                  100,
              2);
    std::optional<bool> hasPost;
    backend.getPostCount([&](bool any) { hasPost = any; });
    std::optional<nlohmann::json> list, coupon;
    backend.getPostboxList([&](const nlohmann::json& r) { list = r; });
    // The lower case and the blanks around the code are deliberate: the call still has to find the
    // coupon "WELCOME" created above.
    backend.Coupon(" welcome ", [&](const nlohmann::json& r) { coupon = r; });
    // The three calls are under way together and may be answered in any order, so the wait ends
    // only when all three replies are in.
    ASSERT_TRUE(stepUntil([&] { return hasPost && list && coupon; }));
    EXPECT_TRUE(*hasPost);
    ASSERT_EQ((*list)["item"].size(), 1u);
    EXPECT_EQ((*coupon)["item_count"], 100);

    std::string id = (*list)["item"][0]["uid"];
    std::optional<nlohmann::json> used;
    backend.PostboxItemUse(id, [&](const nlohmann::json& r) { used = r; });
    ASSERT_TRUE(stepUntil([&] { return used.has_value(); }));
    EXPECT_EQ((*used)["item_code"], "gem");

    EXPECT_FALSE(profile().PostClaim()) << "a granted claim is settled";

    // A second use is another claim, refused for good: its log line, no callback, and nothing kept
    // to be sent again.
    LogCapture log;
    bool called = false, failed = false;
    // The success callback must stay silent while the failure callback runs; called and failed are
    // kept apart to show both.
    backend.PostboxItemUse(
        id, [&](const nlohmann::json&) { called = true; }, [&] { failed = true; });
    ASSERT_TRUE(stepUntil([&] { return log.contains("PostboxItemUse : Fail"); }));
    EXPECT_FALSE(called);
    EXPECT_TRUE(failed);
    EXPECT_FALSE(profile().PostClaim());
    EXPECT_FALSE(backend.postClaimWaiting());
}

TEST_F(CloudSave, ANoticeOfTheServerArrivesAsAPushMessage) {
    ASSERT_EQ(request(server.url(), "POST", "/v1/admin/notices",
                      R"({"title":"점검 안내","body":"오늘 밤 점검이 있습니다."})", "", kAdminKey)
                  .status,
              201);
    GameObject* holder = GameObject::Find("PushListener");
    ASSERT_NE(holder, nullptr);
    auto* listener = holder->GetComponent<PushListener>();
    // The whole entry, including the blank before the line break, is compared, as find() needs an
    // exact match.
    const std::string line =
        "Received a new message from: pellora-server Title: 점검 안내 Message: 오늘 밤 점검이 있습니다. \n";
    ASSERT_TRUE(stepUntil([&] { return listener->log().find(line) != std::string::npos; }))
        << listener->log();
    EXPECT_NE(listener->log().find("push: registration token received"), std::string::npos);

    // A notice arrives once per device: the next start asks only for newer ones.
    startGame(server.url());
    ASSERT_TRUE(startedUp());
    // startGame() destroyed the old scene objects, so the former pointer is dead and the listener
    // has to be looked up again.
    listener = GameObject::Find("PushListener")->GetComponent<PushListener>();
    // The registration line shows that the new listener is at work; only after that does the
    // absence of the notice say anything.
    ASSERT_TRUE(stepUntil([&] { return listener->log().find("registration token") != std::string::npos; }));
    frames(30);
    EXPECT_EQ(listener->log().find(line), std::string::npos);
}

} // namespace
} // namespace pellora::test
