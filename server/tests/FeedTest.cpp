// Analytics intake and the notice feed the push listener polls.
#include "TestServer.h"

namespace pellora::server::test {
namespace {

// The tests sign a player in, send requests with that player's token and judge the replies, while
// the event test also opens its own database connection to see what was stored. Notices are
// created through the admin route and read back with a cursor: the last_id of one reply serves as
// the after value of the next. The refusal test looks at statuses alone.
class FeedTest : public ServerTest {};

TEST_P(FeedTest, AnalyticsEventIsStoredWithItsAccount) {
    Player p = player("device-aaaa-0001", "p");
    nlohmann::json params = {{"dateTime", 240305140709LL},
                             {"user_id", p.uid},
                             {"NickName", "p"},
                             {"context_id", "AbC123xy"},
                             {"where", "post"},
                             {"product", "gem"},
                             {"coin", 0},
                             {"gem", 300},
                             {"ap", 0}};
    Reply r = call("POST", "/v1/analytics/events", {{"name", "getPost"}, {"params", params}}, p.token);
    ASSERT_EQ(r.status, 202) << r.body.dump();
    std::unique_ptr<SqlConnection> db = connectTo(settings().db);
    // With no WHERE clause, the size check below also proves that signing in and naming the player
    // store no events of their own.
    auto rows = db->run("SELECT uid, name, params FROM events");
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(rows.text(0, 0), p.uid);
    EXPECT_EQ(rows.text(0, 1), "getPost");
    // Comparing parsed JSON leaves the key order and spacing of the stored text free.
    EXPECT_EQ(nlohmann::json::parse(rows.text(0, 2)), params);
}

TEST_P(FeedTest, MalformedEventsAreRefused) {
    Player p = signIn("device-aaaa-0001");
    const nlohmann::json bodies[] = {
        {{"params", nlohmann::json::object()}},
        {{"name", "has space"}},
        {{"name", "ok"}, {"params", {{"nested", {{"a", 1}}}}}},
        {{"name", "ok"}, {"params", {1, 2, 3}}},
        {{"name", "ok"}, {"params", {{"big", std::string(5000, 'b')}}}},
    };
    for (const auto& b : bodies)
        EXPECT_EQ(call("POST", "/v1/analytics/events", b, p.token).status, 400) << b.dump();
}

TEST_P(FeedTest, NoticesArriveInOrderAfterTheLastSeenId) {
    Player p = signIn("device-aaaa-0001");
    EXPECT_TRUE(get("/v1/notices", p.token).body["notices"].empty());
    for (const std::string title : {"점검 안내", "이벤트", "업데이트"})
        ASSERT_EQ(
            admin("POST", "/v1/admin/notices", {{"title", title}, {"body", title + " 본문\n둘째 줄"}}).status,
            201);
    auto all = get("/v1/notices", p.token).body;
    ASSERT_EQ(all["notices"].size(), 3u);
    EXPECT_EQ(all["notices"][0]["title"], "점검 안내");
    EXPECT_EQ(all["notices"][2]["body"], "업데이트 본문\n둘째 줄");
    auto firstId = all["notices"][0]["id"].get<std::int64_t>();
    auto rest = get("/v1/notices?after=" + std::to_string(firstId), p.token).body;
    // The cursor is exclusive: after the first of three ids, two notices remain.
    ASSERT_EQ(rest["notices"].size(), 2u);
    EXPECT_EQ(rest["notices"][0]["title"], "이벤트");
    auto none = get("/v1/notices?after=" + std::to_string(all["last_id"].get<std::int64_t>()), p.token).body;
    EXPECT_TRUE(none["notices"].empty());
    // An empty page repeats the cursor, so a poller can adopt last_id from any of these replies
    // without going back to older notices.
    EXPECT_EQ(none["last_id"], all["last_id"]);
}

PELLORA_BOTH_STORAGES(FeedTest);

} // namespace
} // namespace pellora::server::test
