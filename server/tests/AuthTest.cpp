// Sign-in and tokens: the uid is stable per device credential, secrets and tokens are stored only
// as hashes, and every other call refuses a missing, wrong or expired token.
#include "TestServer.h"

#include "Crypto.h"

#include <future>
#include <set>

namespace pellora::server::test {
namespace {

// Checks sign-in from three sides: the reply itself, a following /v1/access call that shows
// whether a token works, and the stored rows read over a separate database connection. Time is
// moved with advanceClock, so token expiry needs no waiting. WriteLimitTest has a fixture of its
// own because its test counts requests against a very small write budget, which would get in the
// way of the other tests.
class AuthTest : public ServerTest {};

TEST_P(AuthTest, SameCredentialGivesSameUidAndFreshToken) {
    Player first = signIn("device-aaaa-0001");
    Player again = signIn("device-aaaa-0001");
    Player other = signIn("device-bbbb-0002");
    EXPECT_EQ(first.uid, again.uid);
    EXPECT_NE(first.token, again.token);
    EXPECT_NE(first.uid, other.uid);
    // Both tokens of the account work.
    EXPECT_EQ(call("POST", "/v1/access", {}, first.token).status, 200);
    EXPECT_EQ(call("POST", "/v1/access", {}, again.token).status, 200);
}

TEST_P(AuthTest, WrongSecretIsRefusedAndIssuesNoToken) {
    // This first sign-in creates the account and fixes its secret; the next request uses the same
    // device with another one.
    signIn("device-aaaa-0001", "the-right-secret-000");
    Reply r = call("POST", "/v1/auth/signin",
                   {{"device_id", "device-aaaa-0001"}, {"device_secret", "a-wrong-secret-0000"}});
    EXPECT_EQ(r.status, 401);
    EXPECT_EQ(r.code(), "wrong_credentials");
    EXPECT_FALSE(r.body.contains("token"));
}

TEST_P(AuthTest, BadCredentialShapesAreRefused) {
    struct Case {
        nlohmann::json body;
        std::string code;
    };
    // nlohmann::json turns a brace list of string-keyed pairs into an object, so each first member
    // is a request body. The cases cover a missing id, a short id, an id with spaces, a short
    // secret and a number in place of a string. An over-long secret has a code of its own, which
    // is why the expected code is part of the case.
    const Case cases[] = {
        {{{"device_secret", "secret-of-the-device-0001"}}, "invalid_request"},
        {{{"device_id", "short"}, {"device_secret", "secret-of-the-device-0001"}}, "invalid_request"},
        {{{"device_id", "has space in it"}, {"device_secret", "secret-of-the-device-0001"}},
         "invalid_request"},
        {{{"device_id", "device-aaaa-0001"}, {"device_secret", "short"}}, "invalid_request"},
        {{{"device_id", 12345678}, {"device_secret", "secret-of-the-device-0001"}}, "invalid_request"},
        {{{"device_id", "device-aaaa-0001"}, {"device_secret", std::string(300, 'x')}}, "value_too_long"},
    };
    for (const auto& c : cases) {
        Reply r = call("POST", "/v1/auth/signin", c.body);
        EXPECT_EQ(r.status, 400) << c.body.dump();
        EXPECT_EQ(r.code(), c.code) << c.body.dump();
    }
}

TEST_P(AuthTest, CallsWithoutAValidTokenAreRefused) {
    Player p = signIn("device-aaaa-0001");
    std::string flipped = p.token;
    // Picks a letter that differs from the present one, so the token surely changes while its
    // length stays the same and cannot be the reason for the refusal.
    flipped[0] = flipped[0] == 'a' ? 'b' : 'a';
    struct Case {
        std::string header;
        std::string code;
    };
    const Case cases[] = {
        {"", "token_missing"},
        {"Basic abc", "token_invalid"},
        {"Bearer " + flipped, "token_invalid"},
        {"Bearer " + p.token.substr(0, 40), "token_invalid"},
        {"Bearer ' OR 1=1 --", "token_invalid"},
    };
    for (const auto& c : cases) {
        // A plain client is used because the helpers take a token, not a whole Authorization value
        // such as "Basic abc".
        httplib::Client client("127.0.0.1", port());
        httplib::Headers headers;
        // With an empty string the header is left out altogether, which must give token_missing
        // and not token_invalid.
        if (!c.header.empty()) headers.emplace("Authorization", c.header);
        auto res = client.Post("/v1/access", headers, "{}", "application/json");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 401) << c.header;
        EXPECT_EQ(nlohmann::json::parse(res->body)["error"]["code"], c.code) << c.header;
    }
}

TEST_P(AuthTest, TokenExpiresAfterItsLifetime) {
    Player p = signIn("device-aaaa-0001");
    // The two steps add up: the first stops 5 seconds before the end of the lifetime, the second
    // lands 5 seconds after it. The margins absorb the time the test itself takes.
    advanceClock(settings().tokenTtlSec - 5);
    EXPECT_EQ(call("POST", "/v1/access", {}, p.token).status, 200);
    advanceClock(10);
    Reply r = call("POST", "/v1/access", {}, p.token);
    EXPECT_EQ(r.status, 401);
    EXPECT_EQ(r.code(), "token_expired");
    // Signing in again gives a working token for the same account.
    Player again = signIn("device-aaaa-0001");
    EXPECT_EQ(again.uid, p.uid);
    EXPECT_EQ(call("POST", "/v1/access", {}, again.token).status, 200);
}

TEST_P(AuthTest, SecretsAndTokensAreStoredOnlyAsHashes) {
    const std::string secret = "plain-device-secret-777";
    Player p = signIn("device-aaaa-0001", secret);
    std::unique_ptr<SqlConnection> db = connectTo(settings().db);
    auto tokens = db->run("SELECT token_hash FROM tokens");
    ASSERT_EQ(tokens.rows.size(), 1u);
    // The token is stored as its plain SHA-256, so the digest can be compared directly. The secret
    // below is checked through verifySecret instead.
    EXPECT_EQ(tokens.text(0, 0), sha256Hex(p.token));
    auto accounts = db->run("SELECT secret_hash FROM accounts");
    ASSERT_EQ(accounts.rows.size(), 1u);
    EXPECT_EQ(accounts.text(0, 0).find(secret), std::string::npos);
    EXPECT_TRUE(verifySecret(secret, accounts.text(0, 0)));
    // Differs from the right secret in its last character alone.
    EXPECT_FALSE(verifySecret("plain-device-secret-778", accounts.text(0, 0)));
}

TEST_P(AuthTest, SimultaneousFirstSignInsOfOneDeviceMakeOneAccount) {
    std::vector<std::future<Reply>> replies;
    // std::launch::async gives each request its own thread. The default policy could defer them
    // until get(), and they would then run one after another without racing.
    for (int i = 0; i < 8; ++i)
        replies.push_back(std::async(std::launch::async, [this] {
            return request(port(), "POST", "/v1/auth/signin",
                           nlohmann::json{{"device_id", "device-race-0001"},
                                          {"device_secret", "secret-of-the-device-0001"}}
                               .dump());
        }));
    // Equal uids collapse in the set, so a size of 1 after eight successful replies means that
    // they all named one account.
    std::set<std::string> uids;
    for (auto& f : replies) {
        Reply r = f.get();
        ASSERT_EQ(r.status, 200) << r.body.dump();
        uids.insert(r.body["uid"].get<std::string>());
    }
    EXPECT_EQ(uids.size(), 1u);
}

PELLORA_BOTH_STORAGES(AuthTest);

class WriteLimitTest : public ServerTest {
protected:
    void configure(Settings& s) override {
        // At this rate one write returns after 10,000 seconds; even the 61 seconds added below are
        // worth just 0.0061 of a write.
        s.writesPerSec = 0.0001; // nothing comes back within the test
        s.writesBurst = 3;
    }
};

TEST_P(WriteLimitTest, EachWriteCountsOnceWhereverItRan) {
    // An access event writes the last access at most once a minute. With the token known, on
    // SQLite such an event starts on an I/O thread, finds it must write and is run again on a
    // worker, which must not take a second token.
    Player p = signIn("device-limit-0001");
    ASSERT_EQ(call("POST", "/v1/access", {}, p.token).status, 200);
    // Passes the one-minute mark, so the next access event has to write again.
    advanceClock(61);
    // The access above used one of the three writes and these two use the rest; the sign-in is not
    // charged. If the rerun on a worker took a second one, the first pass would empty the budget
    // and the second would already get 429.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(call("POST", "/v1/access", {}, p.token).status, 200) << i;
    Reply refused = call("POST", "/v1/access", {}, p.token);
    EXPECT_EQ(refused.status, 429);
    EXPECT_EQ(refused.code(), "rate_limited");
}

PELLORA_BOTH_STORAGES(WriteLimitTest);

} // namespace
} // namespace pellora::server::test
