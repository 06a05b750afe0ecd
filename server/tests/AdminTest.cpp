// The operator's API and the `pellora-server admin` commands that drive it: the admin key is
// required, and version, coupons, gifts and leaderboard archiving reach the players.
#include "TestServer.h"

#include <cstdio>
#include <cstdlib>

namespace pellora::server::test {
namespace {

// Sends operator requests both straight over HTTP with admin() and through the server binary that
// cli() starts in a shell, then reads the outcome back, largely with a player's token. That way a
// check follows a change from the operator to the game and does not rest on the operator's reply
// alone. Where a request is refused, a later read of the version, mailbox or coupon list shows
// that the earlier state is still there.
class AdminTest : public ServerTest {
protected:
    // Runs the real binary's admin command against this test's server; returns exit code and stdout.
    std::pair<int, std::string> cli(const std::string& args, const std::string& key = kAdminKey) {
        // The shell splits this string, so args may hold several words and carry its own quoting,
        // as the gift title does, while key sits inside single quotes and must not contain one.
        // Dropping stderr keeps log text out of the result, which one test parses as JSON.
        std::string cmd = "PELLORA_ADMIN_KEY='" + key + "' " + PELLORA_SERVER_BIN +
                          " admin --server http://127.0.0.1:" + std::to_string(port()) + " " + args +
                          " 2>/dev/null";
        std::string out;
        FILE* pipe = ::popen(cmd.c_str(), "r");
        // -1 cannot be confused with an exit code, which lies between 0 and 255.
        if (!pipe) return {-1, ""};
        char buf[4096];
        // fread returns 0 at the end of the output, which ends the loop. The buffer is not
        // null-terminated, so exactly n bytes are appended.
        while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe))
            out.append(buf, n);
        int status = ::pclose(pipe);
        // pclose gives a wait status, not the exit code: on Linux an exit with 1 arrives as 256,
        // and WEXITSTATUS turns it back into 1. A shell ended by a signal has no exit code and is
        // reported as -1.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
    }
};

TEST_P(AdminTest, AdminRoutesNeedTheKey) {
    for (const std::string key : {"", "wrong-key-wrong-key-wrong"}) {
        Reply r = request(port(), "PUT", "/v1/admin/version", R"({"version":"2.0.0"})", "", key);
        EXPECT_EQ(r.status, 401) << key;
        EXPECT_EQ(r.code(), "admin_key_invalid");
    }
    // A player's token is not an admin key.
    Player p = signIn("device-aaaa-0001");
    EXPECT_EQ(request(port(), "GET", "/v1/admin/coupons", "", p.token).status, 401);
    // The version record still does not exist, so the two refused PUTs above wrote nothing.
    EXPECT_FALSE(get("/v1/records/Profile/version", p.token).body["exists"]);
}

TEST_P(AdminTest, VersionMustBeThreeNumbers) {
    // In turn: too few parts, too many, letters, an empty middle part and an empty string.
    for (const std::string v : {"1.2", "1.2.3.4", "a.b.c", "1..2", ""})
        EXPECT_EQ(admin("PUT", "/v1/admin/version", {{"version", v}}).status, 400) << v;
    // Parts may have more than one digit.
    EXPECT_EQ(admin("PUT", "/v1/admin/version", {{"version", "10.0.12"}}).status, 200);
}

TEST_P(AdminTest, GiftsReachOnePlayerOrAll) {
    // Both accounts must exist before the gift to all is sent, because its reply is expected to
    // count two recipients.
    Player a = signIn("device-aaaa-0001");
    Player b = signIn("device-bbbb-0002");
    // The message repeats the amount: the 30 gems stand in its fourth field, and the 500 coins of
    // the next gift in its third.
    Reply one =
        admin("POST", "/v1/admin/gifts",
              {{"to", a.uid}, {"item_code", "gem"}, {"item_count", 30}, {"message", "op1/사과/0/30/0"}});
    ASSERT_EQ(one.status, 200) << one.body.dump();
    Reply all =
        admin("POST", "/v1/admin/gifts",
              {{"all", true}, {"item_code", "coin"}, {"item_count", 500}, {"message", "op2/점검/500/0/0"}});
    EXPECT_EQ(all.body["sent"], 2);
    // Player a holds the personal gift and the shared one, player b just the shared one.
    EXPECT_EQ(get("/v1/mailbox", a.token).body["item"].size(), 2u);
    EXPECT_EQ(get("/v1/mailbox", b.token).body["item"].size(), 1u);

    EXPECT_EQ(
        admin("POST", "/v1/admin/gifts",
              {{"to", "nobody-here"}, {"item_code", "gem"}, {"item_count", 1}, {"message", "k/t/0/1/0"}})
            .code(),
        "account_not_found");
    // Operator gifts must be in the five-field form the game reads.
    EXPECT_EQ(admin("POST", "/v1/admin/gifts",
                    {{"to", a.uid}, {"item_code", "gem"}, {"item_count", 1}, {"message", "hello"}})
                  .status,
              400);
    // Still two, so neither refused gift reached the mailbox.
    EXPECT_EQ(get("/v1/mailbox", a.token).body["item"].size(), 2u);
}

TEST_P(AdminTest, CouponCodesAreUnique) {
    nlohmann::json c = {{"code", "DUP"}, {"item_code", "gem"}, {"item_count", 1}};
    EXPECT_EQ(admin("POST", "/v1/admin/coupons", c).status, 201);
    // A different amount makes a silent overwrite visible: the list below must still show 1, not
    // 999.
    c["item_count"] = 999;
    Reply again = admin("POST", "/v1/admin/coupons", c);
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(again.code(), "coupon_exists");
    EXPECT_EQ(admin("GET", "/v1/admin/coupons").body["coupons"][0]["item_count"], 1);
}

TEST_P(AdminTest, ArchiveEmptiesTheSeasonAndFillsThePreviousSeason) {
    const std::string season = "Pellora-RANK-A01270B3-7AFED569";
    const std::string previous = "Pellora-RANK-21DE85D1-03980325";
    Player a = player("device-aaaa-0001", "a");
    Player b = player("device-bbbb-0002", "b");
    ASSERT_EQ(call("POST", "/v1/leaderboards/" + season + "/scores", {{"score", 5002}}, a.token).status, 200);
    ASSERT_EQ(call("POST", "/v1/leaderboards/" + season + "/scores", {{"score", 9001}}, b.token).status, 200);
    auto board = admin("GET", "/v1/admin/leaderboards/" + season).body["list"];
    ASSERT_EQ(board.size(), 2u);
    // Player b scored 9001 after a's 5002 and still comes first, so the order follows the score
    // and not the time of posting.
    EXPECT_EQ(board[0]["uid"], b.uid);

    Reply r = admin("POST", "/v1/admin/leaderboards/" + season + "/archive", {{"copy_to", previous}});
    ASSERT_EQ(r.status, 200) << r.body.dump();
    EXPECT_EQ(r.body["entries"], 2);
    // A ranking of -1 means the player has no entry on that board.
    EXPECT_EQ(get("/v1/leaderboards/" + season + "/me", a.token).body["ranking"], -1);
    EXPECT_EQ(get("/v1/leaderboards/" + previous + "/me", a.token).body["ranking"], 2);
    EXPECT_EQ(get("/v1/leaderboards/" + previous + "/me", b.token).body["ranking"], 1);
    // Copying a board onto itself is refused.
    EXPECT_EQ(admin("POST", "/v1/admin/leaderboards/" + season + "/archive", {{"copy_to", season}}).status,
              400);
}

TEST_P(AdminTest, CommandLineDrivesTheRunningServer) {
    auto [rc, out] = cli("version 1.3.0");
    EXPECT_EQ(rc, 0) << out;
    Player p = signIn("device-aaaa-0001");
    EXPECT_EQ(get("/v1/records/Profile/version", p.token).body["value"], "1.3.0");

    // rc and out are structured bindings, which cannot be rebound as a pair, so std::tie assigns
    // the new result through references to them.
    std::tie(rc, out) = cli("coupon-create SPRING gem 50 --limit 10");
    EXPECT_EQ(rc, 0) << out;
    EXPECT_EQ(call("POST", "/v1/coupons/redeem", {{"code", "spring"}}, p.token).body["item_count"], 50);
    std::tie(rc, out) = cli("coupons");
    EXPECT_EQ(nlohmann::json::parse(out)["coupons"][0]["used"], 1);

    std::tie(rc, out) = cli("gift --to " + p.uid + " gem 300 --title '보상' --days 3");
    EXPECT_EQ(rc, 0) << out;
    auto items = get("/v1/mailbox", p.token).body["item"];
    ASSERT_EQ(items.size(), 1u);
    std::string message = items[0]["message"];
    // The check starts at the first slash because the command itself supplies the field before it.
    // The 300 gems appear in the fourth field.
    EXPECT_NE(message.find("/보상/0/300/0"), std::string::npos) << message;
    // Seconds left are counted from the moment of the listing, which may fall a second later.
    EXPECT_NEAR(items[0]["expire_sec"].get<double>(), 3 * 24 * 3600, 2);

    std::tie(rc, out) = cli("version 1.4.0", "not-the-key-0000000000");
    EXPECT_EQ(rc, 1);
    // The value from the first command is still there, so the run with the wrong key changed
    // nothing besides exiting with 1.
    EXPECT_EQ(get("/v1/records/Profile/version", p.token).body["value"], "1.3.0");
}

// TEST_P bodies run only for an instantiated suite, so without this line none of the tests above
// would execute.
PELLORA_BOTH_STORAGES(AdminTest);

} // namespace
} // namespace pellora::server::test
