// Answers a good server never gives, from a scripted server on loopback: each takes its call's
// failure path with a log line, changes nothing in the profile, crashes nothing, and the next call
// succeeds. A failed existence check at start-up never writes a fresh profile over the record.
#include "OnlineFixture.h"

#include "foundation/UserGameData.h"
#include "online/AnalyticsManager.h"
#include "online/BackendManager.h"
#include "online/NotificationPopup.h"
#include "platform/Log.h"

namespace pellora::test {
namespace {

// Starts the game against a scripted server, feeds it a bad answer at a chosen step and checks how
// far the effect reaches. Answers are queued by method and path: calls to one path take them in
// order, and a path with nothing queued gets the server's ordinary reply, which is how sign-in
// succeeds without a script. Tests step frames until a callback, log line or request count shows
// the outcome. They then compare the profile with known values and read the server's request list
// for what was sent, how often and in what order.
const std::string kRecord = "/v1/records/User/scripted01";

class BadAnswers : public GameFixture {
protected:
    // The existence check and the cloud load read the same path, so two answers are queued and
    // their order matters: the first gives the child count, the second the value. A default
    // profile has 1000 coins, so 777 shows that the record was really loaded.
    void startSignedIn() {
        // The account has a record holding a profile with 777 coins.
        server.script("GET " + kRecord, {200, R"({"path":"User/scripted01","exists":true,"children":7})"});
        server.script("GET " + kRecord, {200, R"({"path":"User/scripted01","exists":true,"children":7,
            "value":{"_property":{"_currency":[777,1,1]}}})"});
        startGame(server.url());
        ASSERT_TRUE(startedUp());
        ASSERT_TRUE(startUp()->ConnectComplete());
        ASSERT_EQ(profile().Coin(), 777);
    }
    // Googletest builds a new fixture for each test, so request counts start at zero there; inside
    // one test they add up over its cases.
    ScriptedServer server;
};

TEST_F(BadAnswers, AFailedExistenceCheckNeverWritesAFreshProfile) {
    struct Case {
        const char* what;
        ScriptedServer::Answer answer;
    };
    // These cover the status code, missing fields, JSON syntax, field types and the transport. The
    // last body is valid in itself; the trailing true makes the server close the socket before it
    // is complete, and a partial reply must count as a failure.
    const Case cases[] = {
        {"a 503", {503, R"({"error":{"code":"storage_unavailable","message":"try again"}})"}},
        {"a reply without a child count", {200, R"({"path":"User/scripted01","exists":true})"}},
        {"a reply that is not JSON", {200, "<html>proxy error</html>"}},
        {"a child count written as text",
         {200, R"({"path":"User/scripted01","exists":"yes","children":"7"})"}},
        {"a closed socket mid-reply",
         {200, R"({"path":"User/scripted01","exists":true,"children":7})", true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.script("GET " + kRecord, c.answer);
        LogCapture log;
        startGame(server.url());
        ASSERT_TRUE(startedUp());
        EXPECT_TRUE(startUp()->stopped());
        EXPECT_FALSE(startUp()->ConnectComplete());
        // IsExist is false for a new account too, so it can't tell the two apart. The failed state
        // does: taken for a new account, the player could get a default profile saved over the
        // real record.
        EXPECT_EQ(auth().existCheck(), AuthManager::ExistCheck::failed);
        EXPECT_FALSE(auth().IsExist());
        bool logged = false;
        for (const std::string& line : log.lines())
            logged |= line.rfind("Exist Check an error. : scripted01//", 0) == 0;
        EXPECT_TRUE(logged);
        EXPECT_EQ(server.count("PUT " + kRecord), 0) << "nothing is written over the record";
        ASSERT_NE(startUp()->notif(), nullptr);
        EXPECT_TRUE(startUp()->notif()->gameObject().activeSelf());
        EXPECT_EQ(startUp()->notif()->ptype, NotificationPopup::pType::net);
        // A save might be put off to a later frame, so the count is taken again after thirty more.
        frames(30);
        EXPECT_EQ(server.count("PUT " + kRecord), 0);
    }
}

TEST_F(BadAnswers, ATokenAboutToExpireIsRenewedBeforeTheNextCall) {
    // Rounded down to whole seconds, so a token expiring at now + 1 has at most one second left.
    std::int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    server.script(
        "POST /v1/auth/signin",
        {200, nlohmann::json{{"uid", "scripted01"}, {"token", "short"}, {"expires_at", now + 1}}.dump()});
    // A good reply for an account with no record, the counterpart of the failed check: here
    // start-up may finish.
    server.script("GET " + kRecord, {200, R"({"path":"User/scripted01","exists":false,"children":0})"});
    startGame(server.url());
    ASSERT_TRUE(startedUp());
    ASSERT_TRUE(startUp()->ConnectComplete());
    std::vector<std::string> calls;
    // Cutting at the second space leaves method and path. Health probes are left out because they
    // would shift the positions checked below.
    for (const std::string& line : server.requests())
        if (line.rfind("GET /v1/health", 0) != 0)
            calls.push_back(line.substr(0, line.find(' ', line.find(' ') + 1)));
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0], "POST /v1/auth/signin");
    EXPECT_EQ(calls[1], "POST /v1/auth/signin") << "signed in again before the token's last tenth";
    EXPECT_EQ(calls[2], "GET /v1/records/Profile/version");
}

TEST_F(BadAnswers, AFailedCloudLoadStopsTheStartUpWithoutWriting) {
    // A server error, then three replies that are valid JSON of the wrong shape: an array as the
    // value, a text for exists, a text for _property.
    const ScriptedServer::Answer cases[] = {
        {500, R"({"error":{"code":"internal","message":"fault"}})"},
        {200, R"({"path":"User/scripted01","exists":true,"children":7,"value":[1,2,3]})"},
        {200, R"({"path":"User/scripted01","exists":"true","children":7,"value":{}})"},
        {200, R"({"path":"User/scripted01","exists":true,"children":7,"value":{"_property":"rich"}})"},
    };
    for (const ScriptedServer::Answer& load : cases) {
        SCOPED_TRACE(load.body);
        // The check has to pass for start-up to get as far as the load, which takes the second
        // answer.
        server.script("GET " + kRecord, {200, R"({"path":"User/scripted01","exists":true,"children":7})"});
        server.script("GET " + kRecord, load);
        startGame(server.url());
        ASSERT_TRUE(startedUp());
        EXPECT_TRUE(startUp()->stopped());
        EXPECT_FALSE(auth().loaded());
        EXPECT_EQ(profile().Coin(), 1000) << "the default profile stays";
        EXPECT_EQ(server.count("PUT " + kRecord), 0);
    }
}

TEST_F(BadAnswers, EachBadServerTimeAnswerFailsAloneAndTheNextCallSucceeds) {
    startSignedIn();
    struct Case {
        const char* what;
        ScriptedServer::Answer answer;
    };
    const Case cases[] = {
        {"not JSON", {200, "server_timestamp=1"}},
        {"a missing field", {200, R"({"postbox_count":"0"})"}},
        {"a field of the wrong form", {200, R"({"server_timestamp":"soon"})"}},
        {"a 5xx", {503, R"({"error":{"code":"storage_unavailable","message":"retry"}})"}},
        {"a closed socket mid-reply",
         {200, R"({"server_timestamp":"1800000000","postbox_count":"0"})", true}},
        {"an expired token", {401, R"({"error":{"code":"token_expired","message":"sign in again"}})"}},
    };
    BackendManager& backend = *BackendManager::instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // 5 is a marker: a successful call overwrites LastSave, so finding it unchanged shows that
        // nothing of the bad answer was stored.
        profile().LastSave(5);
        server.script("POST /v1/access", c.answer);
        LogCapture log;
        bool after = false, failed = false;
        backend.getTimeStamp([&] { after = true; }, [&] { failed = true; });
        // Waiting for either callback lets a wrong success end the wait and fail on the next line.
        ASSERT_TRUE(stepUntil([&] { return after || failed; }));
        EXPECT_FALSE(after) << "no callback on failure";
        EXPECT_TRUE(log.contains("Fail"));
        EXPECT_EQ(profile().LastSave(), 5) << "the profile is unchanged";

        // The scripted answer is used up, so this call gets the server's ordinary one.
        backend.getTimeStamp([&] { after = true; });
        ASSERT_TRUE(stepUntil([&] { return after; }));
        // The server's seconds are stored times 1000. LL makes the product 64-bit, as
        // 1735000000000 doesn't fit in a 32-bit int.
        EXPECT_EQ(profile().LastSave(), 1735000000LL * 1000);
    }
    // The expired token was dropped: the call after it signed in again first.
    EXPECT_GE(server.count("POST /v1/auth/signin"), 2);
}

TEST_F(BadAnswers, EveryBackendOperationLogsItsOwnLineAndCallsNothingOnFailure) {
    startSignedIn();
    BackendManager& backend = *BackendManager::instance();
    const ScriptedServer::Answer refused{500, R"({"error":{"code":"internal","message":"fault"}})"};
    bool called = false;
    // No failure callback is passed in this test, so the log line is the sign that a call has
    // ended.
    auto any = [&](const nlohmann::json&) { called = true; };
    struct Case {
        std::string path;
        const char* line;
        std::function<void()> run;
    };
    const std::string board = "/v1/leaderboards/" + backend.getRANK_CODE();
    // Each path has to match the request its call makes, ids included, or the refusal stays queued
    // and the call meets an ordinary reply. setSeasonRankingRecord and PostboxItemSend get no
    // callback here, so called tells nothing about them.
    const Case cases[] = {
        {"POST /v1/access", "Fail", [&] { backend.getPostCount([&](bool) { called = true; }); }},
        {"GET " + board, "getRankingTotal : Fail", [&] { backend.getRankingTotal(true, any); }},
        {"POST " + board + "/replays", "setRankingRecord : Fail",
         [&] { backend.setSeasonRankingRecord(1, ""); }},
        {"GET " + board + "/me", "getRankingPersonal : Fail", [&] { backend.getRankingPersonal(true, any); }},
        {"GET /v1/mailbox", "getPostboxList : Fail", [&] { backend.getPostboxList(any); }},
        {"POST /v1/mailbox", "PostboxItemSend : Fail",
         [&] { backend.PostboxItemSend(backendPost::gem, 10, "k/t/0/10/0"); }},
        {"POST /v1/mailbox/17/use", "PostboxItemUse : Fail", [&] { backend.PostboxItemUse("17", any); }},
        {"POST /v1/mailbox/use", "Fail",
         [&] {
             backend.PostboxMultiItemUse({"17", "18"}, any);
         }},
        {"POST /v1/coupons/redeem", "Fail", [&] { backend.Coupon("WELCOME", any); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        server.script(c.path, refused);
        called = false;
        // Some cases expect the bare word Fail, which other cases' lines contain too; a capture
        // per case keeps them apart.
        LogCapture log;
        c.run();
        ASSERT_TRUE(stepUntil([&] { return log.contains(c.line); }));
        // A callback made in error could come after the log line, so a few more frames give it the
        // chance to show.
        frames(5);
        EXPECT_FALSE(called);
    }
    EXPECT_EQ(profile().Coin(), 777);
}

// The claim's protocol as the server sees it: the profile holding the claim is saved before the
// claim goes out (a failed save sends nothing), every send of one claim carries the same claim key,
// a lost answer keeps the claim, and the answer that grants it settles it.
TEST_F(BadAnswers, AMailboxClaimIsSavedFirstAndSentAgainWithTheSameKeyUntilGranted) {
    startSignedIn();
    BackendManager& backend = *BackendManager::instance();
    const std::string use = "POST /v1/mailbox/17/use";
    int granted = 0, failed = 0;
    auto onGranted = [&](const nlohmann::json&) { ++granted; };
    auto onFailed = [&] { ++failed; };

    // The refusal is queued for one save, so the first attempt stops before the mailbox and a
    // later one can save.
    server.script("PUT " + kRecord, {503, R"({"error":{"code":"storage_unavailable","message":"down"}})"});
    backend.PostboxItemUse("17", onGranted, onFailed);
    ASSERT_TRUE(stepUntil([&] { return failed == 1; }));
    EXPECT_EQ(server.count(use), 0) << "a claim whose save failed is not sent";
    ASSERT_TRUE(profile().PostClaim());
    // Copied out now, to compare with the key in the later sends.
    const std::string key = profile().PostClaim()->key;
    EXPECT_GE(key.size(), 16u);
    EXPECT_EQ(profile().PostClaim()->ids, std::vector<std::string>{"17"});

    // A new claim waits for the kept one.
    backend.PostboxMultiItemUse({"18"}, onGranted, onFailed);
    // The new claim fails through its callback instead of replacing the kept one, whose key would
    // otherwise be lost.
    ASSERT_TRUE(stepUntil([&] { return failed == 2; }));
    EXPECT_EQ(server.count("POST /v1/mailbox/use"), 0);

    // Saved now, sent, its answer cut off: kept, with its key.
    server.script(use,
                  {200, R"({"uid":"17","item_code":"gem","item_count":30,"message":"k/t/0/30/0"})", true});
    // Resuming takes no ids, since they and the key come from the claim in the profile. Its save
    // hasn't succeeded yet, so that comes before the send.
    backend.resumePostClaim(onGranted, onFailed);
    ASSERT_TRUE(stepUntil([&] { return failed == 3; }));
    EXPECT_EQ(server.count(use), 1);
    ASSERT_TRUE(profile().PostClaim());
    EXPECT_EQ(profile().PostClaim()->key, key);

    // Sent again, answered: granted once and settled.
    server.script(use, {200, R"({"uid":"17","item_code":"gem","item_count":30,"message":"k/t/0/30/0"})"});
    std::optional<nlohmann::json> items;
    backend.resumePostClaim([&](const nlohmann::json& r) { items = r; }, onFailed);
    ASSERT_TRUE(stepUntil([&] { return items.has_value(); }));
    // The server answers a single use with one flat object, but the callback gets it inside an
    // item array.
    ASSERT_EQ((*items)["item"].size(), 1u);
    EXPECT_EQ((*items)["item"][0]["item_count"], 30);
    EXPECT_FALSE(profile().PostClaim());
    EXPECT_FALSE(backend.postClaimWaiting());
    std::vector<std::string> keys;
    // A request line is method, path and body separated by spaces, so the text past the path is
    // the JSON holding the claim key.
    for (const std::string& line : server.requests())
        if (line.rfind(use + " ", 0) == 0)
            keys.push_back(nlohmann::json::parse(line.substr(use.size() + 1))["claim_key"]);
    EXPECT_EQ(keys, (std::vector<std::string>{key, key}));
    // The profile was saved with the claim in it before the first send (the cut one's retry needed
    // no second save).
    EXPECT_EQ(server.count("PUT " + kRecord), 2);
    // The final grant went to the other lambda, so a count here would mean that a failed attempt
    // had also reported success.
    EXPECT_EQ(granted, 0);
}

TEST_F(BadAnswers, AnAnalyticsEventCarriesItsParametersInOrder) {
    startSignedIn();
    profile().NickName("눈사람");
    profile().WholeTimeRecord(125);
    // The numbers given to setProduct are coin, gem and AP in that order, so 300 is the gem
    // amount.
    AnalyticsManager::instance()->Send("getPost", Context("Xk3pQ9aZ", "post").setProduct("gem", 0, 300, 0),
                                       {{"extra", 1}});
    ASSERT_TRUE(stepUntil([&] { return server.count("POST /v1/analytics/events") == 1; }));
    std::string sent;
    // Searching from position 5 skips the space after POST and finds the one behind the path,
    // which leaves the body alone in sent.
    for (const std::string& line : server.requests())
        if (line.rfind("POST /v1/analytics/events ", 0) == 0) sent = line.substr(line.find(' ', 5) + 1);
    // ordered_json keeps the keys in the order received; the plain json type sorts them by name
    // and would hide a wrong order.
    auto body = nlohmann::ordered_json::parse(sent);
    EXPECT_EQ(body["name"], "getPost");
    std::vector<std::string> names;
    for (auto it = body["params"].begin(); it != body["params"].end(); ++it)
        names.push_back(it.key());
    // The player's values come first, then the context's from context_id to ap, and the caller's
    // extra pair last.
    EXPECT_EQ(names, (std::vector<std::string>{"dateTime", "user_id", "NickName", "WholeAccessTime",
                                               "WholeTimeRecord", "context_id", "where", "product", "coin",
                                               "gem", "ap", "extra"}));
    EXPECT_EQ(body["params"]["user_id"], "scripted01");
    EXPECT_EQ(body["params"]["NickName"], "눈사람");
    EXPECT_EQ(body["params"]["gem"], 300);
}

} // namespace
} // namespace pellora::test
