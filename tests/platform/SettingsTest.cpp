// Settings: the server's address, its time-outs and the leaderboard tables are read from the
// settings text; a time-out that could never end or is not a whole number stops the start.
#include "platform/Settings.h"
#include "platform/Resources.h"

#include <gtest/gtest.h>

using namespace pellora;

namespace {

// Turns settings text into a settings object and checks what comes out. A refused value gives an
// empty result and fills the caller's error string, so the passing cases assert the result before
// reading through it and print the error if it is empty. The cases run from an empty object, which
// still yields the three built-in table codes, through a full one and refused time-outs to the
// settings file in the data folder.
TEST(SettingsTest, WithoutAnAddressThereIsNoServer) {
    std::string error;
    auto s = Settings::parse("{}", error);
    ASSERT_TRUE(s) << error;
    EXPECT_TRUE(s->serverUrl.empty());
    EXPECT_EQ(s->rankCode, "Pellora-RANK-A01270B3-7AFED569");
    EXPECT_EQ(s->preRankCode, "Pellora-RANK-21DE85D1-03980325");
    EXPECT_EQ(s->staticRankCode, "Pellora-RANK-0D39E8A1-E2FF99FE");
}

TEST(SettingsTest, TheServerItsTimeOutsAndTablesAreRead) {
    std::string error;
    auto s = Settings::parse(R"({"server_url": "http://127.0.0.1:9000", "connect_timeout_ms": 1500,
        "request_timeout_ms": 4000, "reachability_interval_ms": 2000, "notice_interval_ms": 30000,
        "rank_code": "S2", "pre_rank_code": "S1", "static_rank_code": "ALL"})",
                             error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->serverUrl, "http://127.0.0.1:9000");
    EXPECT_EQ(s->connectTimeoutMs, 1500);
    EXPECT_EQ(s->requestTimeoutMs, 4000);
    EXPECT_EQ(s->reachabilityIntervalMs, 2000);
    EXPECT_EQ(s->noticeIntervalMs, 30000);
    EXPECT_EQ(s->rankCode, "S2");
    EXPECT_EQ(s->preRankCode, "S1");
    EXPECT_EQ(s->staticRankCode, "ALL");
}

TEST(SettingsTest, ATimeOutMustBeAWholeNumberThatEnds) {
    // 0 and 600001 lie one step outside the range of 1 to 600000, 2.5 is inside it but not whole,
    // and the last is a JSON string, refused although its text is a number.
    for (const char* value : {"0", "-5", "600001", "2.5", "\"3000\""}) {
        std::string error;
        EXPECT_FALSE(Settings::parse(std::string(R"({"request_timeout_ms": )") + value + "}", error))
            << value;
        EXPECT_EQ(error, "\"request_timeout_ms\" must be a whole number of milliseconds from 1 to 600000")
            << value;
    }
}

TEST(SettingsTest, TheShippedSettingsFileReads) {
    std::string error;
    auto s = Settings::load(Resources::dataDir() + "/settings.json", error);
    ASSERT_TRUE(s) << error;
    // The address is compared in full, so a change to the data file's server has to be made here
    // too.
    EXPECT_EQ(s->serverUrl, "http://127.0.0.1:8787");
}

} // namespace
