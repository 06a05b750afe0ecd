// Mailbox: send to oneself, list with the fields the game reads, use one and use many with each
// entry granted once (also under racing requests), all-or-nothing use-many, expiry, and claim keys
// (a claim sent again with its key is answered as the first time; other keys still meet 409).
#include "TestServer.h"

#include <atomic>
#include <functional>
#include <future>

namespace pellora::server::test {
namespace {

// Drives the mailbox routes as a game client would, and checks both the answer and what is left in
// the mailbox afterwards. Each test starts with a signed-in player `me`; gifts come in through the
// operator route, and `send` reads the new entry's id from the end of `me`'s list, so the tests
// rely on the newest entry being listed last. Claims then go through the one-entry or the
// many-entries route, and a later list or claim shows whether a refusal took anything. Expiry is
// reached by moving the server's clock with advanceClock, not by waiting.
class MailboxTest : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        // A skip raised in the base SetUp returns only from that function, so without this check a
        // player would still be signed in for a skipped test.
        if (IsSkipped()) return;
        me = player("device-aaaa-0001", "me");
    }
    // An operator gift to `me` (self-sent gifts need a receipt: see PurchaseTest); its entry id.
    std::string send(const std::string& item, std::int64_t count, const std::string& message,
                     std::int64_t expireSec = 7 * 24 * 3600) {
        Reply r = admin("POST", "/v1/admin/gifts",
                        {{"to", me.uid},
                         {"item_code", item},
                         {"item_count", count},
                         {"message", message},
                         {"expire_sec", expireSec}});
        EXPECT_EQ(r.status, 200) << r.body.dump();
        // The id comes from the list, not from the gift's own reply. An empty list gives "", so a
        // lost gift shows up in the caller's checks instead of crashing on back().
        auto items = list();
        return items.empty() ? "" : items.back().value("uid", "");
    }
    nlohmann::json list() const { return get("/v1/mailbox", me.token).body["item"]; }
    // Claims without a key, so a second call for the same id meets 409 instead of getting the
    // first answer again.
    Reply use(const std::string& id) const {
        return call("POST", "/v1/mailbox/" + id + "/use", {}, me.token);
    }
    Player me;
};

TEST_P(MailboxTest, SentGiftIsListedWithTheGameFields) {
    // The slashes and Korean text must pass through the request, the storage and the list
    // unchanged.
    std::string id = send("gem", 300, "K3Y/보석 조금/0/300/0");
    auto items = list();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]["uid"], id);
    EXPECT_EQ(items[0]["item_code"], "gem");
    EXPECT_EQ(items[0]["item_count"], 300);
    EXPECT_EQ(items[0]["message"], "K3Y/보석 조금/0/300/0");
    // The server's clock runs on between the calls: a second may tick over on a busy machine.
    EXPECT_NEAR(items[0]["expire_sec"].get<double>(), 7 * 24 * 3600, 2);
    advanceClock(3600);
    // The field is the time left, not the life given at the start: 604800 s less 3600 s is 601200
    // s, which is 6 days and 23 hours.
    EXPECT_NEAR(list()[0]["expire_sec"].get<double>(), 6 * 24 * 3600 + 23 * 3600, 2);
    Reply access = call("POST", "/v1/access", {}, me.token);
    EXPECT_EQ(access.body["postbox_count"], "1");
}

TEST_P(MailboxTest, AccessEventGivesServerTimeAndCountAsText) {
    Reply r = call("POST", "/v1/access", {}, me.token);
    ASSERT_EQ(r.status, 200);
    // Both checks stop the test on a JSON number, because get<std::string>() below would throw on
    // one.
    ASSERT_TRUE(r.body["server_timestamp"].is_string());
    ASSERT_TRUE(r.body["postbox_count"].is_string());
    EXPECT_EQ(r.body["postbox_count"], "0");
    auto ts = std::stoll(r.body["server_timestamp"].get<std::string>());
    auto local =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    // This test never advances the server's clock, so it should agree with the local one. Five
    // seconds leave room for a slow run and for cutting to whole seconds.
    EXPECT_LE(std::abs(ts - local), 5);
}

TEST_P(MailboxTest, EntryIsGrantedOnceThenRefusedAsUsed) {
    // A pack is sent with a count of 0, and that 0 must come back in the claim as a real value.
    std::string id = send("pack", 0, "K/스타팅팩 구매/1000/10/1");
    Reply first = use(id);
    ASSERT_EQ(first.status, 200) << first.body.dump();
    EXPECT_EQ(first.body["item_code"], "pack");
    EXPECT_EQ(first.body["item_count"], 0);
    EXPECT_EQ(first.body["message"], "K/스타팅팩 구매/1000/10/1");
    Reply second = use(id);
    EXPECT_EQ(second.status, 409);
    EXPECT_EQ(second.code(), "entry_used");
    EXPECT_TRUE(list().empty());
}

TEST_P(MailboxTest, RacingUsesOfOneEntryGrantItOnce) {
    // Each round needs a new entry, since the one before is used up; three rounds give a race more
    // chances to show itself.
    for (int round = 0; round < 3; ++round) {
        std::string id = send("gem", 50, "K/r/0/50/0");
        std::atomic<int> granted{0};
        std::atomic<int> refused{0};
        std::vector<std::future<void>> racers;
        for (int i = 0; i < 12; ++i)
            racers.push_back(std::async(std::launch::async, [&] {
                // The body holds no claim key, so the losers must get entry_used and not a copy of
                // the winner's answer.
                Reply r = request(port(), "POST", "/v1/mailbox/" + id + "/use", "{}", me.token);
                if (r.status == 200) ++granted;
                if (r.status == 409 && r.code() == "entry_used") ++refused;
            }));
        // get() waits for each thread and rethrows what it threw, so the counters are final when
        // they are read below.
        for (auto& f : racers)
            f.get();
        EXPECT_EQ(granted.load(), 1);
        // One grant and eleven refusals account for all twelve requests. A request that ended in
        // any other way, such as a server error, leaves one of the two counts short.
        EXPECT_EQ(refused.load(), 11);
    }
}

TEST_P(MailboxTest, UseManyGrantsAllListed) {
    std::string a = send("gem", 300, "K1/보석/0/300/0");
    std::string b = send("pack", 0, "K2/팩/1000/10/1");
    Reply r = call("POST", "/v1/mailbox/use", {{"ids", {a, b}}}, me.token);
    ASSERT_EQ(r.status, 200) << r.body.dump();
    ASSERT_EQ(r.body["item"].size(), 2u);
    EXPECT_EQ(r.body["item"][0]["uid"], a);
    // The items are expected in the order in which the ids were given.
    EXPECT_EQ(r.body["item"][1]["uid"], b);
    EXPECT_TRUE(list().empty());
    EXPECT_EQ(use(a).code(), "entry_used");
}

TEST_P(MailboxTest, UseManyIsAllOrNothing) {
    std::string a = send("gem", 1, "K1/a/0/1/0");
    std::string b = send("gem", 2, "K2/b/0/2/0");
    std::string c = send("gem", 3, "K3/c/0/3/0");
    // The used entry stands in the middle of the later request, so a server that took entries one
    // by one would already have taken a before it met b.
    ASSERT_EQ(use(b).status, 200);
    Reply r = call("POST", "/v1/mailbox/use", {{"ids", {a, b, c}}}, me.token);
    EXPECT_EQ(r.status, 409);
    EXPECT_EQ(r.code(), "entry_used");
    // Neither a nor c was taken by the refused request.
    auto items = list();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]["uid"], a);
    EXPECT_EQ(items[1]["uid"], c);
    // An id given twice is a bad request (400) even though a is still unused, and so is an empty
    // list.
    EXPECT_EQ(call("POST", "/v1/mailbox/use", {{"ids", {a, a}}}, me.token).status, 400);
    EXPECT_EQ(call("POST", "/v1/mailbox/use", {{"ids", nlohmann::json::array()}}, me.token).status, 400);
}

TEST_P(MailboxTest, ExpiredEntryIsNeitherListedNorUsable) {
    std::string shortLived = send("coin", 10, "K/s/10/0/0", 60);
    std::string longLived = send("coin", 20, "K/l/20/0/0", 3600);
    // 61 s is just past the 60 s life of the first entry, while the second still has 3539 s left.
    advanceClock(61);
    auto items = list();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]["uid"], longLived);
    Reply r = use(shortLived);
    EXPECT_EQ(r.status, 410);
    EXPECT_EQ(r.code(), "entry_expired");
    // The usable entry comes first in the list, yet the expired one refuses the whole request. The
    // count of 1 below shows that longLived was not taken along the way.
    EXPECT_EQ(call("POST", "/v1/mailbox/use", {{"ids", {longLived, shortLived}}}, me.token).code(),
              "entry_expired");
    EXPECT_EQ(call("POST", "/v1/access", {}, me.token).body["postbox_count"], "1");
}

TEST_P(MailboxTest, AnotherAccountsEntryCannotBeSeenOrUsed) {
    std::string id = send("gem", 300, "K/x/0/300/0");
    Player thief = player("device-thief-01", "thief");
    EXPECT_TRUE(get("/v1/mailbox", thief.token).body["item"].empty());
    Reply r = call("POST", "/v1/mailbox/" + id + "/use", {}, thief.token);
    // The answer is the same 404 that an id without an entry gets, so it does not reveal that the
    // entry exists.
    EXPECT_EQ(r.status, 404);
    EXPECT_EQ(r.code(), "entry_not_found");
    // The owner can still claim it, so the refused attempt did not mark the entry as used.
    EXPECT_EQ(use(id).status, 200);
}

TEST_P(MailboxTest, RefusesBadGifts) {
    // The expected code separates the kinds of bad input: invalid_request for a missing, unknown
    // or malformed field, value_out_of_range for a number outside its bounds, and value_too_long
    // for text over its limit.
    struct Case {
        nlohmann::json body;
        std::string code;
    };
    const Case cases[] = {
        {{{"item_code", "diamond"}, {"item_count", 1}, {"message", "K/a/0/0/0"}}, "invalid_request"},
        {{{"item_code", "gem"}, {"item_count", -5}, {"message", "K/a/0/0/0"}}, "value_out_of_range"},
        {{{"item_code", "gem"}, {"item_count", 5}, {"message", std::string(300, 'm')}}, "value_too_long"},
        {{{"item_code", "gem"}, {"item_count", 5}, {"message", "K/a\n/0/0/0"}}, "invalid_request"},
        {{{"item_code", "gem"}, {"item_count", 5}, {"message", "K"}, {"expire_sec", 0}},
         "value_out_of_range"},
        {{{"item_code", "gem"}, {"item_count", 5}}, "invalid_request"},
    };
    for (const auto& c : cases) {
        Reply r = call("POST", "/v1/mailbox", c.body, me.token);
        EXPECT_EQ(r.status, 400) << c.body.dump();
        EXPECT_EQ(r.code(), c.code) << c.body.dump();
    }
    // No refused body may leave an entry behind, even one that failed on its last field.
    EXPECT_TRUE(list().empty());
    EXPECT_EQ(use("999999").status, 404);
}

// ---- Claim keys

const std::string kKeyA = "claim-aaaaaaaaaaaaaaaa";
const std::string kKeyB = "claim-bbbbbbbbbbbbbbbb";

TEST_P(MailboxTest, AClaimSentAgainWithItsKeyGetsTheSameItemsAndAnotherKeyGets409) {
    // Lets one sequence of steps run against both routes. `claim` hides the different paths and
    // bodies, and `items` hides the different answers: the one-entry route returns the bare entry,
    // which is wrapped in an array to compare like the other.
    struct Route {
        const char* name;
        std::function<Reply(const std::vector<std::string>& ids, const nlohmann::json& key)> claim;
        // The items of a granted answer, in the many-entries form.
        std::function<nlohmann::json(const Reply&)> items;
    };
    auto keyed = [](nlohmann::json body, const nlohmann::json& key) {
        // A null key is left out of the body altogether, which is how the test below sends a claim
        // without a key.
        if (!key.is_null()) body["claim_key"] = key;
        return body;
    };
    const Route routes[] = {
        {"use one",
         [&](const std::vector<std::string>& ids, const nlohmann::json& key) {
             // Only the first id is used here, as the path names a single entry. The explicit
             // empty object keeps the body an object when no key is added.
             return call("POST", "/v1/mailbox/" + ids[0] + "/use", keyed(nlohmann::json::object(), key),
                         me.token);
         },
         [](const Reply& r) { return nlohmann::json::array({r.body}); }},
        {"use many",
         [&](const std::vector<std::string>& ids, const nlohmann::json& key) {
             return call("POST", "/v1/mailbox/use", keyed({{"ids", ids}}, key), me.token);
         },
         [](const Reply& r) { return r.body["item"]; }},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.name);
        // Each route needs a key of its own: the same player claims other entries in the second
        // round, and a key already tied to one set would be refused with 422.
        const std::string key = std::string(route.name) == "use one" ? kKeyA : kKeyB;
        // The 60 s life lets the clock step of 61 s further down expire these entries after they
        // were claimed.
        std::vector<std::string> ids{send("pack", 0, "K/팩/1000/10/1", 60)};
        if (std::string(route.name) == "use many") ids.push_back(send("gem", 7, "G/보석/0/7/0", 60));
        Reply first = route.claim(ids, key);
        ASSERT_EQ(first.status, 200) << first.body.dump();
        // Keeps the first answer's items whole, so the repeats are compared in every field and not
        // just by id.
        const nlohmann::json granted = route.items(first);
        ASSERT_EQ(granted.size(), ids.size());
        EXPECT_EQ(granted[0]["uid"], ids[0]);
        EXPECT_EQ(granted[0]["message"], "K/팩/1000/10/1");

        // The same claim again, as after a lost answer, also once the entries have expired.
        Reply again = route.claim(ids, key);
        ASSERT_EQ(again.status, 200) << again.body.dump();
        EXPECT_EQ(route.items(again), granted);
        advanceClock(61);
        EXPECT_EQ(route.items(route.claim(ids, key)), granted);

        // Another key, or none, is another claim: the entries are used.
        for (const nlohmann::json& other : {nlohmann::json("claim-cccccccccccccccc"), nlohmann::json()}) {
            Reply r = route.claim(ids, other);
            EXPECT_EQ(r.status, 409) << other.dump();
            // By now the entries are expired as well as used, and the used state is the one
            // reported: 409, not 410.
            EXPECT_EQ(r.code(), "entry_used");
        }
    }
    EXPECT_TRUE(list().empty());
}

TEST_P(MailboxTest, AClaimKeyStandsForOneSetOfEntries) {
    std::string a = send("gem", 1, "A/a/0/1/0");
    std::string b = send("gem", 2, "B/b/0/2/0");
    // The key is first spent on the one-entry route and then tried on the other, so the two routes
    // must share their record of keys.
    ASSERT_EQ(call("POST", "/v1/mailbox/" + a + "/use", {{"claim_key", kKeyA}}, me.token).status, 200);
    // The key claimed a alone: with b, or b alone, it is refused and b stays unused.
    for (const std::vector<std::string>& ids :
         {std::vector<std::string>{a, b}, std::vector<std::string>{b}}) {
        // The first set holds a, which is already used, and still gets 422 and not 409: the key's
        // mismatch is reported ahead of the entry's state.
        Reply r = call("POST", "/v1/mailbox/use", {{"ids", ids}, {"claim_key", kKeyA}}, me.token);
        EXPECT_EQ(r.status, 422) << r.body.dump();
        EXPECT_EQ(r.code(), "claim_key_reused");
    }
    auto items = list();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]["uid"], b);
    // A key of one account means nothing to another: its own entry with that key is its own claim.
    Player other = player("device-other-01", "other");
    // The other account gets neither a's items nor claim_key_reused, only the answer for an entry
    // it does not have.
    EXPECT_EQ(call("POST", "/v1/mailbox/" + a + "/use", {{"claim_key", kKeyA}}, other.token).code(),
              "entry_not_found");
}

TEST_P(MailboxTest, RacingClaimsWithOneKeyGrantOnceAndAllGetTheItems) {
    std::string id = send("gem", 50, "K/r/0/50/0");
    // Declared after id on purpose of lifetime: when an ASSERT leaves the test early, the futures
    // from std::async wait in their destructors while id, which the threads read by reference,
    // still exists.
    std::vector<std::future<Reply>> racers;
    for (int i = 0; i < 8; ++i)
        racers.push_back(std::async(std::launch::async, [&] {
            return request(port(), "POST", "/v1/mailbox/use",
                           nlohmann::json{{"ids", {id}}, {"claim_key", kKeyA}}.dump(), me.token);
        }));
    for (auto& f : racers) {
        Reply r = f.get();
        ASSERT_EQ(r.status, 200) << r.body.dump();
        EXPECT_EQ(r.body["item"][0]["uid"], id);
    }
    // Eight answers of 200 cannot show by themselves that the entry was used once, so the
    // operator's view is read as well. Unlike the player's list, it still holds used entries.
    Reply used = admin("GET", "/v1/admin/players/" + me.uid + "/mailbox");
    ASSERT_EQ(used.body["items"].size(), 1u);
    EXPECT_FALSE(used.body["items"][0]["used_at"].is_null());
}

TEST_P(MailboxTest, AMalformedClaimKeyIsRefusedAndUsesNothing) {
    std::string id = send("gem", 3, "K/m/0/3/0");
    // The lengths 15 and 65 lie one outside the accepted range of 16 to 64. Others are long enough
    // but hold a space, a slash or non-ASCII letters, and the last three are not strings: the
    // number has 17 digits, so its length is not what refuses it.
    const nlohmann::json keys[] = {"",
                                   "short-key",
                                   std::string(15, 'k'),
                                   std::string(65, 'k'),
                                   "claim key with spaces!",
                                   "claim-ключ-0123456789",
                                   "claim/aaaaaaaaaaaaaaa",
                                   12345678901234567,
                                   nlohmann::json::array({kKeyA}),
                                   true};
    for (const nlohmann::json& key : keys) {
        // Both routes get the same body, although the one-entry route already has the id in its
        // path.
        for (const std::string& path : {"/v1/mailbox/" + id + "/use", std::string("/v1/mailbox/use")}) {
            Reply r = call("POST", path, {{"ids", {id}}, {"claim_key", key}}, me.token);
            EXPECT_EQ(r.status, 400) << path << " " << key.dump();
            EXPECT_EQ(r.code(), "invalid_claim_key") << path << " " << key.dump();
        }
    }
    // The limits themselves are keys.
    EXPECT_EQ(
        call("POST", "/v1/mailbox/" + id + "/use", {{"claim_key", std::string(16, 'k')}}, me.token).status,
        200);
    // The claim just above succeeded, so none of the twenty refusals (ten keys on two routes) used
    // the entry. It is used now, so the upper limit needs a new one.
    std::string next = send("gem", 3, "K/n/0/3/0");
    EXPECT_EQ(
        call("POST", "/v1/mailbox/" + next + "/use", {{"claim_key", std::string(64, 'k')}}, me.token).status,
        200);
}

// TEST_P bodies run only for the parameters that an instantiation supplies, which is what this
// line is for.
PELLORA_BOTH_STORAGES(MailboxTest);

} // namespace
} // namespace pellora::server::test
