// Crash safety: the server binary, killed with SIGKILL in the middle of a write load and started
// again on the same database, has kept every write it acknowledged and grants no mailbox entry or
// coupon a second time.
#include "ServerProcess.h"
#include "TestServer.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

namespace pellora::server::test {
namespace {

const std::vector<std::string> kServerArgs = {"--threads", "32", "--pool", "8"};
const std::string kServerSettings = R"({"store_key": ")" + kStoreKey + R"(", "sandbox_store": true})";

struct Worker {
    Player player;
    std::int64_t lastAckedCounter = 0;  // highest record counter the server acknowledged
    std::vector<std::string> ackedSent; // entries the server confirmed as sent
    std::vector<std::string> ackedUsed; // entries the server confirmed as granted
    bool couponAcked = false;
};

class RestartTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        if (const std::string reason = unavailableStorage(GetParam()); !reason.empty())
            GTEST_SKIP() << reason;
        char pattern[] = "/tmp/pellora-restart-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        db_ = freshDatabaseFor(GetParam(), dir_);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::string dir_;
    std::string db_;
};

Player signInAt(int port, const std::string& device) {
    Reply r =
        request(port, "POST", "/v1/auth/signin",
                nlohmann::json{{"device_id", device}, {"device_secret", "secret-of-the-device-0001"}}.dump());
    return r.status == 200 ? Player{r.body["uid"], r.body["token"]} : Player{};
}

TEST_P(RestartTest, KilledServerKeepsAcknowledgedWritesAndGrantsNothingTwice) {
    setenv("PELLORA_ADMIN_KEY", kAdminKey.c_str(), 1);
    std::ofstream(dir_ + "/settings.json") << kServerSettings;
    std::vector<std::string> args = kServerArgs;
    args.insert(args.end(), {"--settings", dir_ + "/settings.json"});
    auto server = std::make_unique<ServerProcess>(db_, args);
    ASSERT_GT(server->port(), 0);
    int port = server->port();
    ASSERT_EQ(request(port, "POST", "/v1/admin/coupons",
                      R"({"code":"ONCE","item_code":"gem","item_count":5})", "", kAdminKey)
                  .status,
              201);

    constexpr int kWorkers = 8;
    std::vector<Worker> workers(kWorkers);
    for (int i = 0; i < kWorkers; ++i) {
        workers[i].player = signInAt(port, "device-restart-" + std::to_string(100 + i));
        ASSERT_FALSE(workers[i].player.token.empty());
    }

    // Each worker loops over: write its record counter, send itself an entry, use it, and try
    // the coupon, remembering only what the server acknowledged. The loops end when the server
    // dies, or after a bounded number of rounds.
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (auto& w : workers) {
        threads.emplace_back([&, &w = w] {
            const std::string rec = "/v1/records/User/" + w.player.uid;
            for (std::int64_t n = 1; n <= 100000 && !stop; ++n) {
                if (request(port, "PUT", rec, nlohmann::json{{"counter", n}}.dump(), w.player.token).status !=
                    200)
                    return;
                w.lastAckedCounter = n;
                Reply sent = buyAndSend(port, w.player, "s_gem", "K/r/0/60/0");
                if (sent.status != 201) return;
                std::string id = sent.body["uid"];
                w.ackedSent.push_back(id);
                if (request(port, "POST", "/v1/mailbox/" + id + "/use", "{}", w.player.token).status != 200)
                    return;
                w.ackedUsed.push_back(id);
                if (!w.couponAcked &&
                    request(port, "POST", "/v1/coupons/redeem", R"({"code":"ONCE"})", w.player.token)
                            .status == 200)
                    w.couponAcked = true;
            }
        });
    }
    // Let the load run, then kill the server in the middle of it.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    server->kill(SIGKILL);
    stop = true;
    for (auto& t : threads)
        t.join();

    server = std::make_unique<ServerProcess>(db_, args);
    ASSERT_GT(server->port(), 0);
    port = server->port();
    std::int64_t acknowledged = 0;
    for (auto& w : workers) {
        acknowledged += w.lastAckedCounter;
        // A fresh token, since the worker's own may have been written just before the kill.
        Player p = signInAt(port, "device-restart-" + std::to_string(100 + (&w - workers.data())));
        ASSERT_EQ(p.uid, w.player.uid);
        auto rec = request(port, "GET", "/v1/records/User/" + p.uid, "", p.token).body;
        ASSERT_TRUE(rec["exists"]);
        // The value is the last acknowledged write, or one the kill cut off before its reply.
        EXPECT_GE(rec["value"]["counter"].get<std::int64_t>(), w.lastAckedCounter);
        EXPECT_LE(rec["value"]["counter"].get<std::int64_t>(), w.lastAckedCounter + 1);

        std::set<std::string> listed;
        Reply mailbox = request(port, "GET", "/v1/mailbox", "", p.token);
        for (const auto& item : mailbox.body["item"])
            listed.insert(item["uid"]);
        for (const auto& id : w.ackedUsed) {
            EXPECT_FALSE(listed.count(id)) << id;
            EXPECT_EQ(request(port, "POST", "/v1/mailbox/" + id + "/use", "{}", p.token).code(), "entry_used")
                << id;
        }
        // Every acknowledged send is still there: used (above) or waiting in the mailbox.
        for (const auto& id : w.ackedSent) {
            bool used = std::find(w.ackedUsed.begin(), w.ackedUsed.end(), id) != w.ackedUsed.end();
            if (used) continue;
            bool kept =
                listed.count(id) ||
                request(port, "POST", "/v1/mailbox/" + id + "/use", "{}", p.token).code() == "entry_used";
            EXPECT_TRUE(kept) << id;
        }
        Reply coupon = request(port, "POST", "/v1/coupons/redeem", R"({"code":"ONCE"})", p.token);
        if (w.couponAcked) {
            EXPECT_EQ(coupon.code(), "coupon_already_redeemed");
        }
    }
    EXPECT_GT(acknowledged, kWorkers) << "the load should have made progress before the kill";
    server->kill(SIGTERM);
}

INSTANTIATE_TEST_SUITE_P(Storage, RestartTest,
                         ::testing::Values(std::string("sqlite"), std::string("postgresql")), storageName);

} // namespace
} // namespace pellora::server::test
