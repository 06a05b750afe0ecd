// Error replies: malformed JSON, unknown paths, over-long values and bodies, each with its
// stable code and HTTP status, and nothing written by a refused request.
#include "TestServer.h"

#include "Limits.h"

namespace pellora::server::test {
namespace {

// Sends requests that must be refused and checks the status, the code and then the stored state. A
// player named "before" is signed in ahead of each test, so refusals stem from the request and not
// from a missing token. Reading the nickname and record afterwards shows whether a refused request
// left something behind.
class ErrorsTest : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so without this check
        // player() would still run in a skipped test.
        if (IsSkipped()) return;
        me = player("device-aaaa-0001", "before");
    }
    Player me;
};

TEST_P(ErrorsTest, RefusedRequestsGetTheirCodeAndStatus) {
    const std::string rec = "/v1/records/User/" + me.uid;
    std::string deep = rec;
    // rec already has segments of its own, so adding kPathDepth more goes over the limit whatever
    // its value.
    for (std::size_t i = 0; i < limits::kPathDepth; ++i)
        deep += "/d";
    struct Case {
        std::string method;
        std::string path;
        std::string body;
        int status;
        std::string code;
    };
    const Case cases[] = {
        {"PUT", rec, "{\"a\": ", 400, "malformed_json"},
        {"PUT", rec, "{'a': 1}", 400, "malformed_json"},
        {"POST", "/v1/mailbox/use", "[1,2", 400, "malformed_json"},
        {"PUT", "/v1/identity", "\"just a string\"", 400, "invalid_request"},
        {"PUT", "/v1/identity", R"({"nickname": "aaaaaaaaaaaaaaaaaaaaaaaaa"})", 400, "value_too_long"},
        {"PUT", "/v1/identity", R"({"nickname": "   "})", 400, "invalid_nickname"},
        {"PUT", "/v1/identity", R"({"nickname": "a\u0007b"})", 400, "invalid_nickname"},
        {"PUT", "/v1/identity", R"({"nickname": 12})", 400, "invalid_request"},
        {"PUT", deep, "1", 400, "path_too_deep"},
        {"PUT", rec + "/" + std::string(limits::kPathSegmentBytes + 1, 's'), "1", 400, "value_too_long"},
        {"GET", "/v1/nowhere", "", 404, "unknown_path"},
        {"POST", "/v1/leaderboards", "{}", 404, "unknown_path"},
        {"GET", "/v2/access", "", 404, "unknown_path"},
    };
    for (const auto& c : cases) {
        // request() takes the body as text, which lets broken JSON through; call() is given JSON
        // values.
        Reply r = request(port(), c.method, c.path, c.body, me.token);
        EXPECT_EQ(r.status, c.status) << c.method << " " << c.path << " " << c.body;
        EXPECT_EQ(r.code(), c.code) << c.method << " " << c.path << " " << c.body;
        EXPECT_TRUE(r.body["error"]["message"].is_string());
    }
    EXPECT_EQ(get("/v1/identity", me.token).body["nickname"], "before");
    EXPECT_FALSE(get(rec, me.token).body["exists"]);
}

TEST_P(ErrorsTest, OverLargeBodyIsRefusedWithJson) {
    // The quotes make the body a valid JSON string, so its size is the one thing to refuse.
    std::string body = "\"" + std::string(limits::kBodyBytes + 10, 'x') + "\"";
    Reply r = request(port(), "PUT", "/v1/records/User/" + me.uid, body, me.token);
    EXPECT_EQ(r.status, 413);
    EXPECT_EQ(r.code(), "body_too_large");
    EXPECT_FALSE(get("/v1/records/User/" + me.uid, me.token).body["exists"]);
}

TEST_P(ErrorsTest, NicknameLimitsCountCharactersNotBytes) {
    // 24 Hangul syllables are 72 bytes of UTF-8 and still fit.
    std::string name;
    for (int i = 0; i < 24; ++i)
        name += "눈";
    EXPECT_EQ(call("PUT", "/v1/identity", {{"nickname", name}}, me.token).status, 200);
    // One more syllable makes 25 characters, over the limit of 24.
    EXPECT_EQ(call("PUT", "/v1/identity", {{"nickname", name + "눈"}}, me.token).code(), "value_too_long");
    // The accepted name is still stored after the longer one was refused.
    EXPECT_EQ(get("/v1/identity", me.token).body["nickname"], name);
}

PELLORA_BOTH_STORAGES(ErrorsTest);

} // namespace
} // namespace pellora::server::test
