// Two pellora-server processes on one PostgreSQL database serve the same accounts with every
// guarantee intact: racing uses of one mailbox entry spread over both grant it once, a coupon's
// use limit holds across both, the best score is kept whichever server recorded it, and each
// server's leaderboard index sees the other's writes (through the change feed).
#include "PgCluster.h"
#include "ServerProcess.h"
#include "TestServer.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

namespace pellora::server::test {
namespace {

// Starts two server processes on one new database and checks that what one of them accepts binds
// the other. Both read the same settings file, and port() maps any index onto them by remainder,
// so a loop index spreads its requests evenly. The races send fifty requests from as many threads
// and count the outcomes, and winners and losers must add up to fifty. A write on one server
// reaches the other's leaderboard index with a delay, so those reads go through eventually(),
// which asks again until the answer fits.
const std::string kBoard = "/v1/leaderboards/Pellora-RANK-A01270B3-7AFED569";

class MultiInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/pellora-multi-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a server reads it. The low kdf_iterations keeps the many sign-ins cheap.
        std::ofstream(dir_ + "/settings.json")
            << nlohmann::json{{"kdf_iterations", 1000},   {"admin_key", kAdminKey},
                              {"store_key", kStoreKey},   {"sandbox_store", true},
                              {"unchecked_scores", true}, {"signin_per_sec", 0},
                              {"writes_per_sec", 0},      {"pool_size", 8}};
        // Taken once, outside the loop, because the two servers must share one database.
        std::string db = PgCluster::instance().freshDatabase();
        for (int i = 0; i < 2; ++i) {
            servers_.push_back(std::make_unique<ServerProcess>(
                db, std::vector<std::string>{"--settings", dir_ + "/settings.json"}));
            // A fatal failure in SetUp keeps the test body from running, so no test goes on with
            // only one server.
            ASSERT_GT(servers_.back()->port(), 0) << "server " << i << " did not start";
        }
    }
    void TearDown() override {
        // The server objects go before the folder that holds their settings. The error code keeps
        // a failed removal from throwing out of TearDown.
        servers_.clear();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // Even indexes reach the first server and odd ones the second. servers_ must not be empty
    // here, or the remainder would divide by zero.
    int port(std::size_t i) const { return servers_[i % servers_.size()]->port(); }

    Player signIn(std::size_t server, const std::string& device) {
        Reply r = request(
            port(server), "POST", "/v1/auth/signin",
            nlohmann::json{{"device_id", device}, {"device_secret", "secret-of-the-device-0001"}}.dump());
        // ASSERT cannot be used in a function that returns a value, so a failed sign-in is
        // recorded here and the caller goes on with an empty Player.
        EXPECT_EQ(r.status, 200) << r.body.dump();
        return r.status == 200 ? Player{r.body["uid"], r.body["token"]} : Player{};
    }

    // Polls `server` until `done` holds for its answer to GET `path`, for up to 10 s.
    bool eventually(std::size_t server, const std::string& path, const std::string& token,
                    const std::function<bool(const Reply&)>& done) {
        // 500 tries with 20 ms between them make up the 10 s; the time the requests take comes on
        // top.
        for (int i = 0; i < 500; ++i) {
            if (done(request(port(server), "GET", path, "", token))) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    std::string dir_;
    std::vector<std::unique_ptr<ServerProcess>> servers_;
};

TEST_F(MultiInstanceTest, RacingUsesOfOneEntryOverTwoServersGrantItOnce) {
    Player me = signIn(0, "device-multi-0001");
    // The account signed in on server 0 and buys on server 1, so a token issued by one must be
    // accepted by the other.
    Reply sent = buyAndSend(port(1), me, "m_gem", "k/gems/0/330/0");
    ASSERT_EQ(sent.status, 201) << sent.body.dump();
    const std::string id = sent.body["uid"];
    std::atomic<int> granted{0};
    std::atomic<int> used{0};
    std::vector<std::future<void>> racers;
    for (int i = 0; i < 50; ++i)
        racers.push_back(std::async(std::launch::async, [&, i] {
            // Each server gets 25 of the 50 requests, so a lock held inside one process would not
            // be enough to keep the grant single.
            Reply r = request(port(i), "POST", "/v1/mailbox/" + id + "/use", "{}", me.token);
            if (r.status == 200) ++granted;
            if (r.code() == "entry_used") ++used;
        }));
    for (auto& f : racers)
        f.get();
    EXPECT_EQ(granted.load(), 1);
    EXPECT_EQ(used.load(), 49);
}

TEST_F(MultiInstanceTest, CouponLimitHoldsAcrossTwoServers) {
    Reply created = request(port(0), "POST", "/v1/admin/coupons",
                            R"({"code": "TENONLY", "item_code": "gem", "item_count": 5, "use_limit": 10})",
                            "", kAdminKey);
    ASSERT_EQ(created.status, 201) << created.body.dump();
    std::vector<Player> players;
    // Every racer is a different account, so it is the coupon's total limit that turns players
    // away and not a second use by the same one.
    for (int i = 0; i < 50; ++i)
        players.push_back(signIn(i, "device-coupon-" + std::to_string(1000 + i)));
    std::atomic<int> paid{0};
    std::atomic<int> spent{0};
    std::vector<std::future<void>> racers;
    for (int i = 0; i < 50; ++i)
        racers.push_back(std::async(std::launch::async, [&, i] {
            // The coupon was created as TENONLY and is redeemed in lower case, so the code must
            // match whatever its case.
            Reply r =
                request(port(i), "POST", "/v1/coupons/redeem", R"({"code": "tenonly"})", players[i].token);
            if (r.status == 200) ++paid;
            if (r.code() == "coupon_spent") ++spent;
        }));
    for (auto& f : racers)
        f.get();
    EXPECT_EQ(paid.load(), 10);
    EXPECT_EQ(spent.load(), 40);
    // Server 1 reports on a coupon created through server 0. A count of exactly 10 also shows that
    // the forty refused attempts were not counted.
    Reply list = request(port(1), "GET", "/v1/admin/coupons", "", "", kAdminKey);
    EXPECT_EQ(list.body["coupons"][0]["used"], 10);
}

TEST_F(MultiInstanceTest, BestScoreAndRanksAgreeOnBothServers) {
    Player a = signIn(0, "device-score-0001");
    Player b = signIn(1, "device-score-0002");
    auto record = [&](std::size_t server, const Player& p, std::int64_t score) {
        return request(port(server), "POST", kBoard + "/scores", nlohmann::json{{"score", score}}.dump(),
                       p.token);
    };
    ASSERT_EQ(record(0, a, 500).status, 200);
    // A lower score sent to the other server does not replace the best one.
    Reply lower = record(1, a, 300);
    // Server 1 has to compare with the 500 that server 0 stored. Its answer carries the standing
    // best score, not the 300 just sent.
    EXPECT_FALSE(lower.body["recorded"]);
    EXPECT_EQ(lower.body["score"], 500);
    ASSERT_TRUE(record(1, b, 900).body["recorded"]);
    // Each server's index sees the other's writes.
    for (std::size_t s = 0; s < 2; ++s) {
        // With 900 for b and 500 for a, a is second; ranks count from 1.
        EXPECT_TRUE(
            eventually(s, kBoard + "/me", a.token, [](const Reply& r) { return r.body["ranking"] == 2; }))
            << "server " << s;
        EXPECT_TRUE(eventually(
            s, kBoard, a.token,
            [](const Reply& r) { return r.body["list"].size() == 2 && r.body["list"][0]["score"] == 900; }))
            << "server " << s;
    }
    // 1200 passes b's 900, so a moves from second to first. The score goes to server 1 and is
    // looked up on server 0, and rank and score must both fit in the same answer.
    ASSERT_TRUE(record(1, a, 1200).body["recorded"]);
    EXPECT_TRUE(eventually(0, kBoard + "/me", a.token,
                           [](const Reply& r) { return r.body["ranking"] == 1 && r.body["score"] == 1200; }));
    // An archive on one server empties the board on the other.
    ASSERT_EQ(request(port(0), "POST", "/v1/admin/leaderboards/Pellora-RANK-A01270B3-7AFED569/archive", "{}",
                      "", kAdminKey)
                  .status,
              200);
    EXPECT_TRUE(eventually(1, kBoard, b.token, [](const Reply& r) { return r.body["list"].empty(); }));
}

} // namespace
} // namespace pellora::server::test
