// Verified grants: a self-sent mailbox gift is accepted only with a sandbox-store receipt (amounts
// from the server's catalog, once per receipt, only by its buyer) or an ad reward the server
// issued within its cool-down. Forged, altered, replayed and borrowed receipts grant nothing.
#include "Settings.h"
#include "StoreCatalog.h"
#include "TestServer.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>

namespace pellora::server::test {
namespace {

// Proof first, gift second: buy() returns a signed receipt or the ads route issues a reward id,
// gift() posts it to the mailbox, and the tests compare status, error code and stored entries.
// SetUp signs in `me`, the account behind receiptOf() and list(); tests about borrowed proofs add
// a second player. A smaller fixture then closes the store by a setting, and two tests that use no
// fixture compare the catalog with the product table and check the rules for the store key.
class PurchaseTest : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        // A skip inside the base SetUp returns only from that function, so without this check the
        // sign-in below would still run for a skipped test.
        if (IsSkipped()) return;
        me = player("device-buyer-0001", "buyer");
    }
    Reply buy(const std::string& product, const Player& who) const {
        return call("POST", "/v1/store/sandbox/purchases", {{"product", product}}, who.token);
    }
    Reply gift(const nlohmann::json& extra, const Player& who) const {
        // The last three message fields are coin, gem and ap. They default to zero here, so
        // non-zero amounts in a reply must have come from the server. Keys in `extra` overwrite
        // these defaults.
        nlohmann::json body{{"item_code", "gem"}, {"item_count", 0}, {"message", "K3y/선물/0/0/0"}};
        body.update(extra);
        return call("POST", "/v1/mailbox", body, who.token);
    }
    std::string receiptOf(const std::string& product) const {
        Reply r = buy(product, me);
        // ASSERT_ macros need a void function, so this only records the failure. The caller
        // carries on with an empty string if the reply has no receipt.
        EXPECT_EQ(r.status, 201) << r.body.dump();
        return r.body.value("receipt", "");
    }
    nlohmann::json list() const { return get("/v1/mailbox", me.token).body["item"]; }
    Player me;
};

TEST_P(PurchaseTest, GiftWithoutReceiptOrRewardIsRefused) {
    // These messages have all five fields, so the refusal is about the missing proof and not about
    // the format, which would give invalid_request.
    const nlohmann::json bodies[] = {
        {{"item_code", "coin"}, {"item_count", 1'000'000'000}, {"message", "K/돈/1000000000/0/0"}},
        {{"item_code", "gem"}, {"item_count", 300}, {"message", "K/보석 조금/0/300/0"}},
        {{"item_code", "skin"}, {"item_count", 6}, {"message", "K/스킨/0/0/0"}},
        {{"item_code", "pack"}, {"item_count", 0}, {"message", "K/스타팅팩 구매/6000/60/3"}},
    };
    for (const auto& b : bodies) {
        Reply r = call("POST", "/v1/mailbox", b, me.token);
        EXPECT_EQ(r.status, 403) << b.dump();
        EXPECT_EQ(r.code(), "gift_unverified") << b.dump();
    }
    EXPECT_TRUE(list().empty());
    // The access reply carries the count as a string, hence "0" and not the number 0.
    EXPECT_EQ(call("POST", "/v1/access", {}, me.token).body["postbox_count"], "0");
}

TEST_P(PurchaseTest, ReceiptGiftTakesItsAmountsFromTheCatalog) {
    struct Case {
        std::string product, itemCode;
        std::int64_t itemCount;
        std::string message;
    };
    const Case cases[] = {
        {"s_gem", "gem", 60, "K3y/선물/0/60/0"},        {"m_gem", "gem", 330, "K3y/선물/0/330/0"},
        {"l_gem", "gem", 700, "K3y/선물/0/700/0"},      {"s_ap", "ap", 3, "K3y/선물/0/0/3"},
        {"m_ap", "ap", 15, "K3y/선물/0/0/15"},          {"l_ap", "ap", 35, "K3y/선물/0/0/35"},
        {"startpack", "pack", 0, "K3y/선물/6000/60/3"}, {"wildskinpack", "pack", 6, "K3y/선물/10000/100/0"},
    };
    // One account buys all eight products, each with a receipt of its own. Buying startpack must
    // therefore leave the amounts of wildskinpack after it unchanged.
    for (const auto& c : cases) {
        // The request's own item and amounts are ignored.
        Reply r = gift({{"item_code", "coin"},
                        {"item_count", 1'000'000'000},
                        {"message", "K3y/선물/1000000000/99999/999"},
                        {"receipt", receiptOf(c.product)}},
                       me);
        ASSERT_EQ(r.status, 201) << c.product << " " << r.body.dump();
        EXPECT_EQ(r.body["item_code"], c.itemCode) << c.product;
        EXPECT_EQ(r.body["item_count"], c.itemCount) << c.product;
        EXPECT_EQ(r.body["message"], c.message) << c.product;
        auto items = list();
        // Entries from earlier cases stay in the mailbox, so the newest gift is expected at the
        // end of the list. The matching uid shows that the stored entry is the one the reply
        // described.
        EXPECT_EQ(items.back()["message"], c.message) << c.product;
        EXPECT_EQ(items.back()["uid"], r.body["uid"]) << c.product;
    }
}

TEST_P(PurchaseTest, PackExtrasAndCoinBonusComeFromWhatTheAccountBought) {
    struct Case {
        std::vector<std::string> before; // products bought first
        std::string pack;
        bool statesOwned;
        std::string amounts;
    };
    // bonus_3_0 adds 3% to the coins alone, after the extras: 6000 becomes 6180, 10000 with
    // removead becomes 10300, and 35000 becomes 36050. The startpack extras follow the server's
    // own record of removead, while the wildskinpack extras follow the permanent_owned flag in the
    // request.
    const Case cases[] = {
        {{}, "startpack", false, "6000/60/3"},
        {{}, "startpack", true, "6000/60/3"}, // remove-ads is the server's to know
        {{"removead"}, "startpack", false, "10000/100/7"},
        {{"bonus_3_0"}, "startpack", false, "6180/60/3"},
        {{"removead", "bonus_3_0"}, "startpack", false, "10300/100/7"},
        {{}, "wildskinpack", false, "10000/100/0"},
        {{}, "wildskinpack", true, "35000/350/0"},
        {{"bonus_3_0"}, "wildskinpack", true, "36050/350/0"},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Packs sell once per account, so every case needs a new buyer; the counter gives device
        // ids ending in 1000 to 1007.
        Player buyer = player("device-pack-" + std::to_string(1000 + n++), "p");
        // These receipts are never sent to the mailbox, so the purchase alone must be enough to
        // change the pack's amounts.
        for (const auto& p : c.before)
            ASSERT_EQ(buy(p, buyer).status, 201) << p;
        Reply bought = buy(c.pack, buyer);
        ASSERT_EQ(bought.status, 201);
        Reply r = gift({{"receipt", bought.body["receipt"]}, {"permanent_owned", c.statesOwned}}, buyer);
        ASSERT_EQ(r.status, 201) << r.body.dump();
        EXPECT_EQ(r.body["message"], "K3y/선물/" + c.amounts) << c.pack << " after " << c.before.size();
    }
}

TEST_P(PurchaseTest, OneTimeProductsSellOncePerAccount) {
    // No gift is claimed between the two purchases: ownership counts from the sale, not from the
    // claim.
    for (const char* p : {"removead", "bonus_3_0", "startpack", "wildskinpack"}) {
        EXPECT_EQ(buy(p, me).status, 201) << p;
        Reply again = buy(p, me);
        EXPECT_EQ(again.status, 409) << p;
        EXPECT_EQ(again.code(), "product_owned") << p;
    }
    // Gems are used up, so the same account may buy them again.
    EXPECT_EQ(buy("s_gem", me).status, 201);
    EXPECT_EQ(buy("s_gem", me).status, 201);
    // ad_gem has a catalog entry of its own, reached through adGemProduct(), yet the store must
    // not sell it.
    for (const char* p : {"ad_gem", "miniset", "diamonds"}) {
        EXPECT_EQ(buy(p, me).code(), "product_unknown") << p;
    }
}

TEST_P(PurchaseTest, ForgedAndAlteredReceiptsGrantNothing) {
    const std::string good = receiptOf("s_gem");
    // A receipt is the payload in hex, a dot, then the MAC. Splitting at the dot lets the test
    // change one half and keep the other.
    const auto dot = good.find('.');
    std::string payload;
    // Two hex digits make one byte, so "73" becomes 's' and "5f" becomes '_'.
    for (std::size_t i = 0; i < dot; i += 2)
        payload += static_cast<char>(std::stoi(good.substr(i, 2), nullptr, 16));
    auto hex = [](const std::string& s) {
        std::ostringstream out;
        // Each half byte is written as its own digit, which keeps leading zeros: 0x0A gives "0a",
        // not "a". The unsigned type keeps bytes of 0x80 and above from turning negative before
        // the shift.
        for (unsigned char c : s)
            out << std::hex << (c >> 4) << (c & 0xF);
        return out.str();
    };
    std::string bigger = payload;
    // Both names have five characters, so the payload keeps its length and only the claimed
    // product changes, from 60 gems to 700.
    bigger.replace(bigger.find("s_gem"), 5, "l_gem");
    std::string flipped = good;
    // The choice between '0' and '1' guarantees a different last digit that is still valid hex, so
    // the MAC is wrong but well formed.
    flipped.back() = flipped.back() == '0' ? '1' : '0';
    // The decoded content is reused below, so those forgeries differ from the genuine receipt only
    // in the signing key or in the order.
    auto content = verifyReceipt(good, kStoreKey);
    ASSERT_TRUE(content);
    Receipt unknownOrder = *content;
    // This one gets a correct signature from the store's real key. It must still fail, because the
    // order has to exist in the store's records as well.
    unknownOrder.order = "00000000000000000000000000000000";
    const std::string forged[] = {
        "",
        "not-a-receipt",
        hex(bigger) + good.substr(dot),                                     // payload altered, MAC kept
        flipped,                                                            // MAC altered
        signReceipt(*content, "another-key-of-the-same-length-0123456789"), // signed elsewhere
        signReceipt(unknownOrder, kStoreKey), // an order this store never completed
        good.substr(0, dot),                  // MAC missing
    };
    for (const auto& f : forged) {
        Reply r = gift({{"receipt", f}}, me);
        EXPECT_EQ(r.status, 403) << f;
        EXPECT_EQ(r.code(), "receipt_invalid") << f;
    }
    EXPECT_TRUE(list().empty());
    // The genuine one still works, once.
    EXPECT_EQ(gift({{"receipt", good}}, me).status, 201);
}

TEST_P(PurchaseTest, ReplayedReceiptGrantsOnce) {
    const std::string receipt = receiptOf("l_gem");
    ASSERT_EQ(gift({{"receipt", receipt}}, me).status, 201);
    Reply again = gift({{"receipt", receipt}}, me);
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(again.code(), "receipt_used");
    // The total after the race builds on this count, so the test stops here if it is wrong.
    ASSERT_EQ(list().size(), 1u);

    // Racing requests with one receipt: one entry.
    const std::string raced = receiptOf("m_gem");
    // Twelve threads may add to this at once, so a plain int would be a data race.
    std::atomic<int> granted{0};
    std::vector<std::future<void>> racers;
    const std::string body = nlohmann::json{
        {"item_code", "gem"},
        {"item_count", 0},
        {"message", "K/r/0/0/0"},
        {"receipt", raced}}.dump();
    // Without std::launch::async the library may defer each task until get(), and the requests
    // would then run one after another instead of racing.
    for (int i = 0; i < 12; ++i)
        racers.push_back(std::async(std::launch::async, [&] {
            if (request(port(), "POST", "/v1/mailbox", body, me.token).status == 201) ++granted;
        }));
    // Waiting here makes the count final before it is read, and rethrows an exception from a
    // racer.
    for (auto& f : racers)
        f.get();
    EXPECT_EQ(granted.load(), 1);
    // One entry comes from the l_gem receipt and one from the raced m_gem receipt.
    EXPECT_EQ(list().size(), 2u);
}

TEST_P(PurchaseTest, OneReceiptFromTwoAccountsGrantsOnce) {
    Player other = player("device-other-0001", "other");
    const std::string receipt = receiptOf("l_gem");
    // The borrower tries first, while the receipt is unused. The buyer's success afterwards shows
    // that the refused attempt did not spend it.
    Reply borrowed = gift({{"receipt", receipt}}, other);
    EXPECT_EQ(borrowed.status, 403);
    EXPECT_EQ(borrowed.code(), "receipt_not_yours");
    EXPECT_EQ(gift({{"receipt", receipt}}, me).status, 201);
    // The receipt is spent by now, yet the answer is still receipt_not_yours and not receipt_used:
    // ownership is decided before use.
    EXPECT_EQ(gift({{"receipt", receipt}}, other).code(), "receipt_not_yours");
    EXPECT_TRUE(get("/v1/mailbox", other.token).body["item"].empty());
    EXPECT_EQ(list().size(), 1u);
}

TEST_P(PurchaseTest, PermanentProductsHaveNoMailboxGift) {
    // These receipts are genuine and belong to the sender, but the products change the account
    // itself and leave nothing to put in a mailbox.
    for (const char* p : {"removead", "bonus_3_0"}) {
        Reply r = gift({{"receipt", receiptOf(p)}}, me);
        EXPECT_EQ(r.status, 409) << p;
        EXPECT_EQ(r.code(), "product_has_no_gift") << p;
    }
    EXPECT_TRUE(list().empty());
}

TEST_P(PurchaseTest, GiftMessageNeedsItsFiveFieldsAndOneProof) {
    const std::string receipt = receiptOf("s_gem");
    // In turn: a message with two fields, two proofs at once, and a receipt that is a number.
    EXPECT_EQ(gift({{"receipt", receipt}, {"message", "K/only-two"}}, me).code(), "invalid_request");
    EXPECT_EQ(gift({{"receipt", receipt}, {"ad_reward", "abc"}}, me).code(), "invalid_request");
    EXPECT_EQ(gift({{"receipt", 17}}, me).code(), "invalid_request");
    // None of the refusals used the receipt.
    EXPECT_EQ(gift({{"receipt", receipt}}, me).status, 201);
}

TEST_P(PurchaseTest, AdRewardPaysTheFreeGemsOnceWithinItsCoolDown) {
    Reply first = call("POST", "/v1/ads/rewards", {}, me.token);
    ASSERT_EQ(first.status, 201) << first.body.dump();
    EXPECT_EQ(first.body["gem"], 5);
    const std::string reward = first.body["reward"];
    // The first reward is still unclaimed, so the cool-down runs from the issue and not from the
    // claim.
    Reply early = call("POST", "/v1/ads/rewards", {}, me.token);
    EXPECT_EQ(early.status, 409);
    EXPECT_EQ(early.code(), "ad_cooldown");

    Player other = player("device-other-0002", "other");
    // A reward issued to someone else gets the same answer as an id that was never issued, and the
    // attempt does not use it up.
    EXPECT_EQ(gift({{"ad_reward", reward}}, other).code(), "ad_reward_invalid");
    EXPECT_EQ(gift({{"ad_reward", "ffffffffffffffffffffffffffffffff"}}, me).code(), "ad_reward_invalid");
    // The first two message fields are kept and the amounts replaced, so the requested 999 gems
    // become 5.
    Reply paid = gift({{"ad_reward", reward}, {"message", "K9/무료 보석/0/999/0"}}, me);
    ASSERT_EQ(paid.status, 201) << paid.body.dump();
    EXPECT_EQ(paid.body["item_code"], "gem");
    EXPECT_EQ(paid.body["item_count"], 5);
    EXPECT_EQ(paid.body["message"], "K9/무료 보석/0/5/0");
    EXPECT_EQ(gift({{"ad_reward", reward}}, me).code(), "ad_reward_used");

    // 29 minutes are still too early; one more makes the half hour after which a new reward is
    // issued.
    advanceClock(29 * 60);
    EXPECT_EQ(call("POST", "/v1/ads/rewards", {}, me.token).code(), "ad_cooldown");
    advanceClock(60);
    Reply next = call("POST", "/v1/ads/rewards", {}, me.token);
    ASSERT_EQ(next.status, 201);
    // An issued reward left unclaimed past its lifetime pays nothing.
    advanceClock(11 * 60);
    Reply late = gift({{"ad_reward", next.body["reward"]}}, me);
    EXPECT_EQ(late.status, 410);
    EXPECT_EQ(late.code(), "ad_reward_expired");
    // Only the first reward was paid; the late one added no entry.
    EXPECT_EQ(list().size(), 1u);
}

TEST_P(PurchaseTest, RacingAdRewardRequestsIssueOne) {
    std::atomic<int> issued{0};
    std::vector<std::future<void>> racers;
    for (int i = 0; i < 12; ++i)
        racers.push_back(std::async(std::launch::async, [&] {
            // All twelve requests find an account with no reward yet, so the check for the
            // cool-down and the issue must act as one step.
            if (request(port(), "POST", "/v1/ads/rewards", "{}", me.token).status == 201) ++issued;
        }));
    for (auto& f : racers)
        f.get();
    EXPECT_EQ(issued.load(), 1);
}

PELLORA_BOTH_STORAGES(PurchaseTest);

class NoSandboxTest : public ServerTest {
protected:
    // The setting is the only difference from the other fixture. The test below asks for s_gem, a
    // product that does exist, so the refusal can only come from the closed store.
    void configure(Settings& s) override { s.sandboxStore = false; }
};

TEST_P(NoSandboxTest, StoreIsClosedWithoutTheSandboxSetting) {
    Player p = player("device-nosandbox-01", "p");
    Reply r = call("POST", "/v1/store/sandbox/purchases", {{"product", "s_gem"}}, p.token);
    EXPECT_EQ(r.status, 403);
    EXPECT_EQ(r.code(), "store_disabled");
}

PELLORA_BOTH_STORAGES(NoSandboxTest);

TEST(StoreCatalog, MatchesTheGamesProductTable) {
    std::ifstream in(PELLORA_PRODUCT_TABLE);
    ASSERT_TRUE(in) << PELLORA_PRODUCT_TABLE;
    std::string line;
    std::getline(in, line);
    std::vector<std::string> header;
    // The stream holds its own copy of the row, so `line` can be reused for the cells.
    for (std::stringstream ss(line); std::getline(ss, line, ',');)
        header.push_back(line);
    // Columns are found by header name, so their order in the table may change.
    auto col = [&](const std::string& name) {
        return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
    };
    int checked = 0;
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        for (std::stringstream ss(line); std::getline(ss, line, ',');)
            cells.push_back(line);
        const std::string key = cells[col("key")];
        // findProduct() covers what is sold; the ad reward is looked up separately so that its
        // amounts are checked too.
        const Product* p = key == "ad_gem" ? &adGemProduct() : findProduct(key);
        if (!p) continue; // miniset, santaset and the coins bought with gems are not sold for money
        ++checked;
        auto num = [&](const char* name) { return std::stoll(cells[col(name)]); };
        EXPECT_EQ(p->coin, num("coin")) << key;
        EXPECT_EQ(p->gem, num("gem")) << key;
        EXPECT_EQ(p->ap, num("ap")) << key;
        EXPECT_EQ(p->addCoin, num("addcoin")) << key;
        EXPECT_EQ(p->addGem, num("addgem")) << key;
        EXPECT_EQ(p->addAp, num("addap")) << key;
    }
    // Eight products with a mailbox gift, two permanent ones and ad_gem make 11. Without this
    // count, a product missing from the catalog would be skipped unnoticed.
    EXPECT_EQ(checked, 11);
}

TEST(StoreSettings, TheStoreKeyIsASettingWithRules) {
    struct Case {
        std::vector<std::string> args;
        std::string file;
        bool ok;
    };
    // mkdtemp writes the final name into this array, so it must be writable and the path is built
    // only afterwards.
    char pattern[] = "/tmp/pellora-store-settings-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string path = std::string(pattern) + "/settings.json";
    // The key is refused on the command line and when too short, and the sandbox store cannot be
    // switched on without one. With the store off, no key is needed.
    const Case cases[] = {
        {{"--store-key", kStoreKey}, "{}", false},
        {{}, R"({"store_key": "short"})", false},
        {{}, R"({"sandbox_store": true})", false},
        {{}, R"({"store_key": ")" + kStoreKey + R"(", "sandbox_store": true})", true},
        {{}, "{}", true},
    };
    for (const auto& c : cases) {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // loadSettings reads it.
        std::ofstream(path) << c.file;
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--settings", path});
        Settings s;
        std::vector<std::string> rest;
        // loadSettings returns an error or nothing, so an empty result means the settings were
        // accepted.
        EXPECT_EQ(!loadSettings(args, s, rest).has_value(), c.ok) << c.file;
    }
    std::filesystem::remove_all(pattern);
}

} // namespace
} // namespace pellora::server::test
