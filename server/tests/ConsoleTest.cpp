// The admin API behind the operator console: the overview's counts, finding players and reading
// their records, paged boards and coupons, ending a coupon early, scheduled and withdrawn
// notices as the game's feed sees them, and the console's files.
#include "TestServer.h"

#include "StoreFactory.h"

#include <chrono>
#include <ctime>
#include <filesystem>

namespace pellora::server::test {
namespace {

// Drives the routes behind the operator console against state that players create through the
// game's own calls. Tests set up accounts, scores, coupons or notices, read them back through the
// admin routes, and in the coupon and notice tests also look from the player's side. advanceClock
// moves the server's time, which ages the request counts, brings scheduled notices due and shows
// whether an end date moved. The last test stands apart: it starts a server of its own without an
// admin key, which the shared fixture cannot provide.
class ConsoleTest : public ServerTest {
protected:
    const std::string board = "Pellora-RANK-A01270B3-7AFED569";

    // Keeps the order of the items, so comparing the result with an expected list checks the
    // sorting as well as the matches.
    std::vector<std::string> uidsOf(const nlohmann::json& items) {
        std::vector<std::string> out;
        for (const auto& i : items)
            out.push_back(i["uid"]);
        return out;
    }
};

TEST_P(ConsoleTest, OverviewCountsAccountsGameRequestsAndErrorsByCode) {
    // player() signs in and also sets a nickname, which is two requests; signIn() is one.
    Player a = player("device-aaaa-0001", "a");
    Player b = signIn("device-bbbb-0002");
    call("POST", "/v1/coupons/redeem", {{"code", "NOPE"}}, a.token);
    call("POST", "/v1/coupons/redeem", {{"code", "NOPE"}}, b.token);
    call("POST", "/v1/access", {}, a.token);
    admin("GET", "/v1/admin/coupons"); // the operator's own requests are not the game's traffic

    Reply r = admin("GET", "/v1/admin/overview");
    ASSERT_EQ(r.status, 200) << r.body.dump();
    EXPECT_EQ(r.body["database"]["kind"], GetParam());
    EXPECT_EQ(r.body["accounts"]["total"], 2);
    EXPECT_EQ(r.body["accounts"]["created_hour"], 2);
    EXPECT_EQ(r.body["accounts"]["active_hour"], 1); // only `a` sent the access event
    // Refers into r.body, so it must not be used once r is assigned again further down.
    const auto& hour = r.body["requests"]["hour"];
    EXPECT_EQ(hour["requests"], 6); // two sign-ins, one nickname, two redemptions, one access
    EXPECT_EQ(hour["sign_ins"], 2);
    // Compares the whole object, so an error counted under another code would fail the test too.
    EXPECT_EQ(hour["errors"], nlohmann::json({{"coupon_not_found", 2}}));

    // Two hours put the earlier traffic outside the hour window but leave it inside the day.
    advanceClock(2 * 3600);
    r = admin("GET", "/v1/admin/overview");
    EXPECT_EQ(r.body["requests"]["hour"]["requests"], 0);
    EXPECT_EQ(r.body["requests"]["day"]["requests"], 6);
    EXPECT_EQ(r.body["accounts"]["created_hour"], 0);
    EXPECT_EQ(r.body["accounts"]["created_day"], 2);
}

TEST_P(ConsoleTest, PlayersAreFoundByAccountIdOrAPartOfTheNickname) {
    Player snow = player("device-aaaa-0001", "SnowMan");
    Player apple = player("device-bbbb-0002", "사과나무");
    Player pie = player("device-cccc-0003", "사과 파이");
    Player odd = player("device-dddd-0004", "100%_done");
    // In the two-match case the nickname with a space comes first, since a space sorts before a
    // Hangul syllable.
    struct Case {
        std::string q;
        std::vector<std::string> uids;
    } cases[] = {
        {snow.uid, {snow.uid}},
        {"snow", {snow.uid}},           // letter case does not matter
        {"사과", {pie.uid, apple.uid}}, // ordered by nickname
        {"%", {odd.uid}},               // LIKE's wildcards are taken literally
        {"_", {odd.uid}},
        {"nobody", {}},
    };
    for (const auto& c : cases) {
        std::string q;
        // The bytes must be unsigned: as a signed char, a UTF-8 byte from 0x80 up would be
        // negative and give a negative index into hex.
        for (unsigned char ch : c.q) {
            static const char* hex = "0123456789ABCDEF";
            // Encodes each byte, needed or not, as a percent sign and two hex digits: "%" becomes
            // "%25", "_" becomes "%5F" and "사" becomes "%EC%82%AC".
            q += {'%', hex[ch >> 4], hex[ch & 15]};
        }
        Reply r = admin("GET", "/v1/admin/players?q=" + q);
        ASSERT_EQ(r.status, 200) << r.body.dump();
        EXPECT_EQ(uidsOf(r.body["items"]), c.uids) << c.q;
        EXPECT_EQ(r.body["total"], c.uids.size()) << c.q;
    }

    // Without q the search covers all four players, so total stays 4 while the pages hold 3 and 1.
    Reply first = admin("GET", "/v1/admin/players?limit=3");
    Reply rest = admin("GET", "/v1/admin/players?limit=3&offset=3");
    EXPECT_EQ(first.body["total"], 4);
    EXPECT_EQ(first.body["items"].size(), 3u);
    EXPECT_EQ(rest.body["items"].size(), 1u);
    // A limit above the maximum is refused, not cut down to it.
    EXPECT_EQ(admin("GET", "/v1/admin/players?limit=101").code(), "value_out_of_range");
}

TEST_P(ConsoleTest, OnePlayersProfileMailboxAndRedemptionsAreShown) {
    Player p = player("device-aaaa-0001", "눈사람");
    // The path below the account becomes nested objects: this single 3 is read back further down
    // as {"_property": {"_skin": 3}}.
    ASSERT_EQ(call("PUT", "/v1/records/User/" + p.uid + "/_property/_skin", 3, p.token).status, 200);
    admin("POST", "/v1/admin/coupons", {{"code", "SPRING"}, {"item_code", "gem"}, {"item_count", 50}});
    call("POST", "/v1/coupons/redeem", {{"code", "spring"}}, p.token);
    for (const char* message : {"op1/첫 선물/0/30/0", "op2/둘째/100/0/0"})
        admin("POST", "/v1/admin/gifts",
              {{"to", p.uid}, {"item_code", "gem"}, {"item_count", 30}, {"message", message}});
    auto waiting = get("/v1/mailbox", p.token).body["item"];
    ASSERT_EQ(waiting.size(), 2u);
    // Uses the gift the player's list shows first. That is op1, so the player sees the oldest
    // first, while the operator's list below starts with op2.
    call("POST", "/v1/mailbox/" + waiting[0]["uid"].get<std::string>() + "/use", {}, p.token);

    Reply account = admin("GET", "/v1/admin/players/" + p.uid);
    ASSERT_EQ(account.status, 200) << account.body.dump();
    EXPECT_EQ(account.body["nickname"], "눈사람");
    EXPECT_EQ(account.body["profile"], nlohmann::json({{"_property", {{"_skin", 3}}}}));

    auto box = admin("GET", "/v1/admin/players/" + p.uid + "/mailbox").body;
    // The used gift remains in the operator's view and is told apart by used_at.
    ASSERT_EQ(box["items"].size(), 2u);
    EXPECT_EQ(box["items"][0]["message"], "op2/둘째/100/0/0"); // newest first
    EXPECT_TRUE(box["items"][0]["used_at"].is_null());
    EXPECT_TRUE(box["items"][1]["used_at"].is_number());

    auto coupons = admin("GET", "/v1/admin/players/" + p.uid + "/coupons").body;
    ASSERT_EQ(coupons["items"].size(), 1u);
    EXPECT_EQ(coupons["items"][0]["code"], "SPRING");
    EXPECT_EQ(coupons["items"][0]["item_count"], 50);

    // An id that is well formed but unknown is "not found"; one containing a space, sent as %20,
    // is refused for its shape.
    EXPECT_EQ(admin("GET", "/v1/admin/players/no-such-account").code(), "account_not_found");
    EXPECT_EQ(admin("GET", "/v1/admin/players/bad%20id").code(), "invalid_request");
}

TEST_P(ConsoleTest, BoardsAreListedAndPagedInRankOrder) {
    std::vector<Player> players;
    for (int i = 0; i < 5; ++i) {
        players.push_back(player("device-board-000" + std::to_string(i), "p" + std::to_string(i)));
        // Scores run from 100 for p0 to 500 for p4, so the rank order is the reverse of the order
        // of creation.
        call("POST", "/v1/leaderboards/" + board + "/scores", {{"score", 100 * (i + 1)}},
             players.back().token);
    }
    call("POST", "/v1/leaderboards/Other-Board/scores", {{"score", 7}}, players[0].token);

    auto boards = admin("GET", "/v1/admin/leaderboards").body;
    EXPECT_EQ(boards["total"], 2);
    // Other-Board is listed first although it was filled later and has fewer entries, which fits
    // an order by name.
    EXPECT_EQ(boards["items"][0],
              nlohmann::json({{"board", "Other-Board"}, {"entries", 1}, {"top_score", 7}}));
    EXPECT_EQ(boards["items"][1]["entries"], 5);

    // Skips 500 and 400 and returns 300 and 200, which belong to players[2] and players[1]. The
    // rank counts from the top of the board and not of the page, so the first item here is 3.
    auto page = admin("GET", "/v1/admin/leaderboards/" + board + "/entries?offset=2&limit=2").body;
    EXPECT_EQ(page["total"], 5);
    ASSERT_EQ(page["items"].size(), 2u);
    EXPECT_EQ(page["items"][0]["rank"], 3);
    EXPECT_EQ(page["items"][0]["score"], 300);
    EXPECT_EQ(page["items"][1]["uid"], players[1].uid);

    auto mine = admin("GET", "/v1/admin/leaderboards/" + board + "/players/" + players[0].uid).body;
    EXPECT_EQ(mine["ranking"], 5);
    EXPECT_EQ(mine["nickname"], "p0");
    // This player has a score on the other board but none on this one.
    auto none = admin("GET", "/v1/admin/leaderboards/Other-Board/players/" + players[1].uid).body;
    EXPECT_EQ(none["ranking"], -1);
}

TEST_P(ConsoleTest, ACouponEndedEarlyIsRefusedFromThenOn) {
    Player a = signIn("device-aaaa-0001");
    Player b = signIn("device-bbbb-0002");
    admin("POST", "/v1/admin/coupons", {{"code", "LATE"}, {"item_code", "coin"}, {"item_count", 10}});
    admin("POST", "/v1/admin/coupons",
          {{"code", "KEEP"}, {"item_code", "gem"}, {"item_count", 1}, {"use_limit", 5}});
    EXPECT_EQ(call("POST", "/v1/coupons/redeem", {{"code", "LATE"}}, a.token).status, 200);

    Reply ended = admin("POST", "/v1/admin/coupons/late/end");
    ASSERT_EQ(ended.status, 200) << ended.body.dump();
    // Player b has not redeemed LATE, so the refusal can come from its end and not from an earlier
    // redemption.
    EXPECT_EQ(call("POST", "/v1/coupons/redeem", {{"code", "LATE"}}, b.token).code(), "coupon_not_active");
    EXPECT_EQ(call("POST", "/v1/coupons/redeem", {{"code", "KEEP"}}, b.token).status, 200);
    // Ending it again does not move its end later.
    advanceClock(100);
    admin("POST", "/v1/admin/coupons/LATE/end");

    auto page = admin("GET", "/v1/admin/coupons/page?limit=1").body;
    EXPECT_EQ(page["total"], 2);
    ASSERT_EQ(page["items"].size(), 1u);
    // Looks each coupon up by its code, so the checks do not depend on the order of the list.
    auto all = admin("GET", "/v1/admin/coupons/page").body["items"];
    for (const auto& c : all) {
        if (c["code"] == "LATE") {
            EXPECT_EQ(c["ends_at"], ended.body["ends_at"]);
            // Player a's redemption counts, b's refused one does not.
            EXPECT_EQ(c["used"], 1);
        } else {
            // An end of 0 means that the coupon has no end date.
            EXPECT_EQ(c["ends_at"], 0);
            EXPECT_EQ(c["used"], 1);
        }
    }
    EXPECT_EQ(admin("POST", "/v1/admin/coupons/NOSUCH/end").code(), "coupon_not_found");
}

TEST_P(ConsoleTest, AScheduledNoticeJoinsTheFeedAfterWhatListenersHaveSeen) {
    Player p = signIn("device-aaaa-0001");
    // publish_at is built from the real clock, which works here because the server's clock has not
    // been moved yet.
    Reply at = admin("POST", "/v1/admin/notices/scheduled",
                     {{"title", "이벤트"}, {"body", "곧 시작"}, {"publish_at", std::time(nullptr) + 3600}});
    ASSERT_EQ(at.status, 201) << at.body.dump();
    admin("POST", "/v1/admin/notices", {{"title", "점검 안내"}, {"body", "오늘 밤"}});
    auto feed = get("/v1/notices?after=0", p.token).body;
    ASSERT_EQ(feed["notices"].size(), 1u);
    EXPECT_EQ(feed["notices"][0]["title"], "점검 안내");
    // The feed's cursor. As the feed holds one notice, it is also that notice's id and is used for
    // the withdrawal below.
    const std::int64_t seen = feed["last_id"];

    auto listed = admin("GET", "/v1/admin/notices").body;
    EXPECT_EQ(listed["total"], 1);
    ASSERT_EQ(listed["scheduled"].size(), 1u);

    // One second past the publishing time.
    advanceClock(3601);
    feed = get("/v1/notices?after=" + std::to_string(seen), p.token).body;
    ASSERT_EQ(feed["notices"].size(), 1u);
    EXPECT_EQ(feed["notices"][0]["title"], "이벤트");
    // The scheduled notice was created first but needs an id above the cursor. With a lower one, a
    // listener asking for notices after the last id it saw would miss it.
    EXPECT_GT(feed["notices"][0]["id"].get<std::int64_t>(), seen);
    EXPECT_TRUE(admin("GET", "/v1/admin/notices").body["scheduled"].empty());

    // Leaves just the notice that had been scheduled, so the full feed below still has one entry.
    EXPECT_EQ(admin("POST", "/v1/admin/notices/" + std::to_string(seen) + "/withdraw").status, 200);
    EXPECT_EQ(get("/v1/notices?after=0", p.token).body["notices"].size(), 1u);
    EXPECT_EQ(admin("POST", "/v1/admin/notices/" + std::to_string(seen) + "/withdraw").code(),
              "notice_not_found");

    // Withdrawn before its time, a scheduled notice never goes out.
    Reply later = admin("POST", "/v1/admin/notices/scheduled",
                        {{"title", "취소"}, {"body", "x"}, {"publish_at", std::time(nullptr) + 7200}});
    const std::string id = std::to_string(later.body["id"].get<std::int64_t>());
    EXPECT_EQ(admin("POST", "/v1/admin/notices/scheduled/" + id + "/withdraw").status, 200);
    // Goes well past the due time, so a withdrawal that had no effect would show up as a second
    // notice.
    advanceClock(7200);
    EXPECT_EQ(get("/v1/notices?after=0", p.token).body["notices"].size(), 1u);
    // A time already past is not a schedule.
    EXPECT_EQ(admin("POST", "/v1/admin/notices/scheduled", {{"title", "t"}, {"body", "b"}, {"publish_at", 1}})
                  .code(),
              "value_out_of_range");
}

// Before a version is set, the reply holds null and exists false instead of an error.
TEST_P(ConsoleTest, TheVersionGateReadsBack) {
    EXPECT_EQ(admin("GET", "/v1/admin/version").body,
              nlohmann::json({{"version", nullptr}, {"exists", false}}));
    admin("PUT", "/v1/admin/version", {{"version", "1.0.3"}});
    EXPECT_EQ(admin("GET", "/v1/admin/version").body,
              nlohmann::json({{"version", "1.0.3"}, {"exists", true}}));
}

TEST_P(ConsoleTest, TheConsoleFilesAreServedWithAPolicyThatRunsOnlyTheirOwnScripts) {
    httplib::Client client("127.0.0.1", port());
    for (const std::string path : {"/console", "/console/", "/console/index.html"}) {
        auto res = client.Get(path);
        ASSERT_TRUE(res) << path;
        EXPECT_EQ(res->status, 200) << path;
        EXPECT_EQ(res->get_header_value("Content-Type"), "text/html; charset=utf-8");
        EXPECT_NE(res->body.find("/console/app.js"), std::string::npos);
        const std::string policy = res->get_header_value("Content-Security-Policy");
        // script-src 'self' admits scripts from the server's own origin and no inline ones;
        // default-src 'none' blocks the kinds of content that no other directive names.
        EXPECT_NE(policy.find("script-src 'self'"), std::string::npos) << policy;
        EXPECT_NE(policy.find("default-src 'none'"), std::string::npos) << policy;
    }
    auto script = client.Get("/console/app.js");
    ASSERT_TRUE(script);
    EXPECT_EQ(script->get_header_value("Content-Type"), "text/javascript; charset=utf-8");
    // A file that does not exist, a path that climbs out of the console's directory through an
    // encoded slash, and a script below tests, which is not served.
    for (const std::string path :
         {"/console/missing.js", "/console/..%2fmain.cpp", "/console/tests/run-e2e.sh"}) {
        auto res = client.Get(path);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 404) << path;
    }
}

PELLORA_BOTH_STORAGES(ConsoleTest);

TEST(ConsoleWithoutAdminKey, TheConsoleRefusesToLoad) {
    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char dir[] = "/tmp/pellora-console-test-XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    Settings settings;
    settings.db = std::string(dir) + "/server.db";
    // Declared before the server that uses it, so it is destroyed after it.
    auto store = openStore(settings);
    ApiServer server(*store, settings);
    // Port 0 lets the system choose a free port, and bind() returns the one it got.
    int port = server.bind("127.0.0.1", 0);
    ASSERT_GT(port, 0);
    std::thread serving([&] { server.serve(); });
    // serve() runs on its own thread and may not accept requests yet, so /v1/health is polled,
    // with at most 500 pauses of 2 ms, about a second of waiting.
    for (int i = 0; i < 500 && request(port, "GET", "/v1/health", "").status != 200; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    httplib::Client client("127.0.0.1", port);
    auto res = client.Get("/console");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 403);
    EXPECT_NE(res->body.find("console is off"), std::string::npos);
    // The script is refused like the page, so the switch covers the files and not just the entry
    // point.
    EXPECT_EQ(client.Get("/console/app.js")->status, 403);
    server.stop();
    // Waits for serve() to return before the directory is deleted.
    serving.join();
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace pellora::server::test
