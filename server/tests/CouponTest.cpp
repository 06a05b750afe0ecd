// Coupons: a code pays once per player, within its use limit and its dates, also when the same
// player's redemptions race; refused redemptions leave the use count as it was.
#include "TestServer.h"

#include <atomic>
#include <future>

namespace pellora::server::test {
namespace {

// Creates coupons through the operator's route, redeems them as players and compares the replies
// with the use count from the operator's list. Looking at both sides shows that a refusal is
// reported and also leaves the count alone. The racing tests send their requests from separate
// threads and judge the totals once all have finished. The date test moves the server's clock
// across the coupon's start and end.
class CouponTest : public ServerTest {
protected:
    // ASSERT_EQ works only in a function returning void. A failure ends this helper, but the
    // calling test goes on.
    void create(const nlohmann::json& coupon) {
        Reply r = admin("POST", "/v1/admin/coupons", coupon);
        ASSERT_EQ(r.status, 201) << r.body.dump();
    }
    Reply redeem(const Player& p, const std::string& code) const {
        return call("POST", "/v1/coupons/redeem", {{"code", code}}, p.token);
    }
    // Compares codes exactly, so the stored spelling has to be passed. -1 marks an unlisted code
    // and stays distinct from an unused coupon's 0.
    std::int64_t used(const std::string& code) const {
        Reply list = admin("GET", "/v1/admin/coupons");
        for (const auto& c : list.body["coupons"])
            if (c["code"] == code) return c["used"];
        return -1;
    }
};

TEST_P(CouponTest, RedeemsOncePerPlayer) {
    create({{"code", "WELCOME2024"}, {"item_code", "gem"}, {"item_count", 100}});
    Player p = player("device-aaaa-0001", "p");
    Reply first = redeem(p, "WELCOME2024");
    ASSERT_EQ(first.status, 200) << first.body.dump();
    EXPECT_EQ(first.body["item_code"], "gem");
    EXPECT_EQ(first.body["item_count"], 100);
    Reply second = redeem(p, "WELCOME2024");
    EXPECT_EQ(second.status, 409);
    EXPECT_EQ(second.code(), "coupon_already_redeemed");
    EXPECT_EQ(used("WELCOME2024"), 1);
    // Another player still can.
    EXPECT_EQ(redeem(player("device-bbbb-0002", "q"), "WELCOME2024").status, 200);
}

TEST_P(CouponTest, CodeIsMatchedWithoutCaseOrSurroundingSpaces) {
    create({{"code", "Snow-Day"}, {"item_code", "coin"}, {"item_count", 500}});
    Player p = player("device-aaaa-0001", "p");
    EXPECT_EQ(redeem(p, "  snow-day ").status, 200);
    // The other spelling counts as a second try, so both lead to the same coupon.
    EXPECT_EQ(redeem(p, "SNOW-DAY").code(), "coupon_already_redeemed");
}

TEST_P(CouponTest, RacingRedemptionsByOnePlayerPayOnce) {
    create({{"code", "RACE"}, {"item_code", "ap"}, {"item_count", 5}});
    Player p = player("device-aaaa-0001", "p");
    // Atomic because up to twelve threads may add to it.
    std::atomic<int> paid{0};
    std::vector<std::future<void>> racers;
    for (int i = 0; i < 12; ++i)
        racers.push_back(std::async(std::launch::async, [&] {
            if (request(port(), "POST", "/v1/coupons/redeem", R"({"code":"RACE"})", p.token).status == 200)
                ++paid;
        }));
    // get() waits for each thread, so the totals are final when checked and the captured locals
    // outlive their use.
    for (auto& f : racers)
        f.get();
    EXPECT_EQ(paid.load(), 1);
    EXPECT_EQ(used("RACE"), 1);
}

TEST_P(CouponTest, UseLimitIsSharedByAllPlayers) {
    create({{"code", "FIRST2"}, {"item_code", "gem"}, {"item_count", 10}, {"use_limit", 2}});
    std::vector<Player> ps;
    // Starting at 10000 gives the device ids equal length. The shared nickname "p" is no
    // hindrance.
    for (int i = 0; i < 4; ++i)
        ps.push_back(player("device-lim-" + std::to_string(10000 + i), "p"));
    std::atomic<int> paid{0};
    std::atomic<int> spent{0};
    std::vector<std::future<void>> racers;
    for (const auto& p : ps)
        racers.push_back(std::async(std::launch::async, [&, token = p.token] {
            Reply r = request(port(), "POST", "/v1/coupons/redeem", R"({"code":"FIRST2"})", token);
            if (r.status == 200) ++paid;
            if (r.code() == "coupon_spent") ++spent;
        }));
    for (auto& f : racers)
        f.get();
    EXPECT_EQ(paid.load(), 2);
    // Four players and a limit of 2 must give two payments and two coupon_spent replies. Checking
    // both catches a request that failed for another reason.
    EXPECT_EQ(spent.load(), 2);
    EXPECT_EQ(used("FIRST2"), 2);
}

TEST_P(CouponTest, OnlyValidBetweenItsDates) {
    auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    create({{"code", "LATER"},
            {"item_code", "gem"},
            {"item_count", 1},
            {"starts_at", now + 3600},
            {"ends_at", now + 7200}});
    Player p = player("device-aaaa-0001", "p");
    EXPECT_EQ(redeem(p, "LATER").code(), "coupon_not_active");
    // The clock is now at start plus 10 seconds; the later step of 3600 brings it to 7210, 10
    // seconds past the end at 7200.
    advanceClock(3600 + 10);
    EXPECT_EQ(redeem(p, "LATER").status, 200);
    // A fresh player, so the refusal cannot be for a repeated redemption.
    Player q = player("device-bbbb-0002", "q");
    advanceClock(3600);
    EXPECT_EQ(redeem(q, "LATER").code(), "coupon_not_active");
    EXPECT_EQ(used("LATER"), 1);
}

TEST_P(CouponTest, UnknownCodesAreNotFound) {
    Player p = player("device-aaaa-0001", "p");
    // Blank, malformed and over-long codes get the same 404 as an unknown one, not a 400.
    for (const std::string& code :
         std::vector<std::string>{"NOPE", "", "   ", "bad code!", std::string(40, 'A')}) {
        Reply r = redeem(p, code);
        EXPECT_EQ(r.status, 404) << code;
        EXPECT_EQ(r.code(), "coupon_not_found") << code;
    }
}

PELLORA_BOTH_STORAGES(CouponTest);

} // namespace
} // namespace pellora::server::test
