// The screen in front of the handlers: bodies nested too deep, bodies with a NUL or invalid
// UTF-8, path segments that decode to invalid UTF-8, the score ceiling and the bearer scheme's
// letter case. Each refusal has its documented code and leaves the account's data as it was.
#include "TestServer.h"

#include "JsonInput.h"
#include "Limits.h"

namespace pellora::server::test {
namespace {

std::string nested(std::size_t depth, const std::string& inner = "1") {
    return std::string(depth, '[') + inner + std::string(depth, ']');
}

TEST(Utf8, AcceptsWellFormedAndRefusesTheRest) {
    struct Case {
        std::string bytes;
        bool valid;
    };
    const Case cases[] = {
        {"", true},
        {"plain ascii", true},
        {"눈사람", true},
        {"\xF0\x9F\x98\x80", true},      // U+1F600
        {"\xF4\x8F\xBF\xBF", true},      // U+10FFFF
        {"\xFF", false},                 // never a UTF-8 byte
        {"\xC0\xAF", false},             // overlong "/"
        {"\xE0\x80\xAF", false},         // overlong "/"
        {"\xED\xA0\x80", false},         // a surrogate
        {"\xF4\x90\x80\x80", false},     // past U+10FFFF
        {"\xE2\x82", false},             // cut short
        {"a\x80", false},                // a lone continuation byte
        {"\xEB\x88\x88\xEC\x82", false}, // cut short after a whole character
    };
    for (const auto& c : cases)
        EXPECT_EQ(isValidUtf8(c.bytes), c.valid) << testing::PrintToString(c.bytes);
}

class InputScreenTest : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        if (IsSkipped()) return;
        me = player("device-aaaa-0001", "before");
        rec = "/v1/records/User/" + me.uid;
        ASSERT_EQ(call("PUT", rec, {{"kept", 1}}, me.token).status, 200);
    }
    Player me;
    std::string rec;
};

TEST_P(InputScreenTest, HostileBodiesAreRefusedWithTheirCode) {
    const std::string board = "/v1/leaderboards/Pellora-RANK-TEST/scores";
    struct Case {
        std::string method;
        std::string path;
        std::string body;
        int status;
        std::string code;
    };
    const Case cases[] = {
        {"PUT", rec, nested(70'000), 400, "nesting_too_deep"},
        {"PUT", rec, nested(limits::kJsonDepth + 1), 400, "nesting_too_deep"},
        {"PUT", rec, "{\"a\":" + nested(limits::kJsonDepth, "{}") + "}", 400, "nesting_too_deep"},
        {"PUT", rec, std::string("{\"a\": 1}\0{\"b\": 2}", 17), 400, "invalid_encoding"},
        {"PUT", rec, std::string("\"abc\0def\"", 9), 400, "invalid_encoding"},
        {"PUT", rec, "\"\xFF\"", 400, "invalid_encoding"},
        {"PUT", rec, "\"\xC0\xAF\"", 400, "invalid_encoding"},
        {"PUT", rec, "\"\xED\xA0\x80\"", 400, "invalid_encoding"},
        {"PUT", rec + "/%FF", "1", 400, "invalid_encoding"},
        {"PUT", rec + "/%C0%AF", "1", 400, "invalid_encoding"},
        {"GET", rec + "/%ED%A0%80", "", 400, "invalid_encoding"},
        {"POST", board, R"({"score": 1000000000000000001})", 400, "value_out_of_range"},
    };
    for (const auto& c : cases) {
        Reply r = request(port(), c.method, c.path, c.body, me.token);
        EXPECT_EQ(r.status, c.status) << c.method << " " << c.path << " " << c.body.substr(0, 60);
        EXPECT_EQ(r.code(), c.code) << c.method << " " << c.path << " " << c.body.substr(0, 60);
    }
    EXPECT_EQ(get(rec, me.token).body["value"], (nlohmann::json{{"kept", 1}}));
    EXPECT_EQ(get("/v1/leaderboards/Pellora-RANK-TEST/me", me.token).body["ranking"], -1);
}

TEST_P(InputScreenTest, LimitsThemselvesAreAccepted) {
    // The deepest body allowed, stored and read back whole.
    std::string deepest = nested(limits::kJsonDepth);
    EXPECT_EQ(request(port(), "PUT", rec + "/deep", deepest, me.token).status, 200);
    EXPECT_EQ(get(rec + "/deep", me.token).body["value"], nlohmann::json::parse(deepest));
    // The documented score ceiling.
    Reply r =
        call("POST", "/v1/leaderboards/Pellora-RANK-TEST/scores", {{"score", limits::kScoreMax}}, me.token);
    EXPECT_EQ(r.status, 200) << r.body.dump();
    EXPECT_EQ(r.body["score"], limits::kScoreMax);
}

TEST_P(InputScreenTest, BearerSchemeIgnoresLetterCase) {
    for (const char* scheme : {"Bearer ", "bearer ", "BEARER "}) {
        httplib::Client client("127.0.0.1", port());
        auto res = client.Get("/v1/identity", {{"Authorization", scheme + me.token}});
        ASSERT_TRUE(res) << scheme;
        EXPECT_EQ(res->status, 200) << scheme;
    }
}

PELLORA_BOTH_STORAGES(InputScreenTest);

} // namespace
} // namespace pellora::server::test
