// The JSON record store over HTTP: whole writes, one-child writes that keep the siblings, "has
// children", removal by null, and refused writes that leave the stored record as it was.
#include "TestServer.h"

#include "Limits.h"

namespace pellora::server::test {
namespace {

// Each test writes with PUT under the signed-in player's own root and reads back through read(),
// comparing the stored value, its existence flag and its number of children. SetUp must sign in
// before it builds `root`, because the path contains the uid. Later tests cover the size limit and
// a restart, where the earlier record must still be there.
class RecordTest : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        if (IsSkipped()) return;
        me = signIn("device-aaaa-0001");
        root = "/v1/records/User/" + me.uid;
    }
    nlohmann::json read(const std::string& sub = "") const {
        Reply r = get(root + sub, me.token);
        // A missing path also answers 200; absence shows in "exists" and a null value, not in the
        // status.
        EXPECT_EQ(r.status, 200) << r.body.dump();
        return r.body;
    }
    Player me;
    std::string root;
};

// Three top-level keys, hence the count of 3 children in the tests. The LL suffix marks a value
// too large for 32 bits, which must come back exact.
const nlohmann::json kProfile = {
    {"_property", {{"_nickName", "ready_Player_1"}, {"_skin", 0}, {"_hasSkin", 1}}},
    {"_util", {{"_lastSave", 1700000000000LL}}},
    {"_record", {{"_allTimeRecord", 125}}},
};

TEST_P(RecordTest, NewAccountHasNoRecord) {
    auto r = read();
    EXPECT_FALSE(r["exists"]);
    EXPECT_EQ(r["children"], 0);
    EXPECT_TRUE(r["value"].is_null());
}

TEST_P(RecordTest, WholeProfileReadsBackExactly) {
    ASSERT_EQ(call("PUT", root, kProfile, me.token).status, 200);
    auto r = read();
    EXPECT_TRUE(r["exists"]);
    EXPECT_EQ(r["value"], kProfile);
    EXPECT_EQ(r["children"], 3);
    EXPECT_EQ(read("/_util/_lastSave")["value"], 1700000000000LL);
}

TEST_P(RecordTest, OneChildWriteKeepsItsSiblings) {
    ASSERT_EQ(call("PUT", root, kProfile, me.token).status, 200);
    ASSERT_EQ(call("PUT", root + "/_property/_skin", 3, me.token).status, 200);
    ASSERT_EQ(call("PUT", root + "/_util/_lastSave", 1700000999000LL, me.token).status, 200);
    // Only the two written leaves differ from the original, so comparing whole values also catches
    // a lost sibling such as _nickName.
    nlohmann::json expected = kProfile;
    expected["_property"]["_skin"] = 3;
    expected["_util"]["_lastSave"] = 1700000999000LL;
    EXPECT_EQ(read()["value"], expected);
}

TEST_P(RecordTest, ChildWriteOnEmptyRecordCreatesThePath) {
    ASSERT_EQ(call("PUT", root + "/_util/_lastSave", 42, me.token).status, 200);
    EXPECT_EQ(read()["value"], (nlohmann::json{{"_util", {{"_lastSave", 42}}}}));
}

TEST_P(RecordTest, ShallowReadAnswersHasChildrenWithoutTheValue) {
    ASSERT_EQ(call("PUT", root, kProfile, me.token).status, 200);
    Reply r = get(root + "?shallow=1", me.token);
    EXPECT_TRUE(r.body["exists"]);
    EXPECT_EQ(r.body["children"], 3);
    EXPECT_FALSE(r.body.contains("value"));
}

TEST_P(RecordTest, NullRemovesAValueAndEmptiedParents) {
    ASSERT_EQ(call("PUT", root, kProfile, me.token).status, 200);
    ASSERT_EQ(call("PUT", root + "/_util/_lastSave", nullptr, me.token).status, 200);
    // _lastSave was the only value under _util, so the parent disappears with it and the count
    // drops from 3 to 2.
    auto r = read();
    EXPECT_FALSE(r["value"].contains("_util"));
    EXPECT_EQ(r["children"], 2);
    ASSERT_EQ(call("PUT", root, nullptr, me.token).status, 200);
    EXPECT_FALSE(read()["exists"]);
}

TEST_P(RecordTest, MissingPathsReadAsAbsent) {
    ASSERT_EQ(call("PUT", root, kProfile, me.token).status, 200);
    // The last two paths go on below a number. They must read as absent, not fail.
    for (const std::string sub : {"/_quest", "/_property/_skin/deeper", "/_util/_lastSave/x/y"}) {
        auto r = read(sub);
        EXPECT_FALSE(r["exists"]) << sub;
        EXPECT_TRUE(r["value"].is_null()) << sub;
    }
}

TEST_P(RecordTest, OverLargeRecordIsRefusedAndTheOldOneKept) {
    ASSERT_EQ(call("PUT", root, kProfile, me.token).status, 200);
    // Each write fits in a body; together they would outgrow the record limit.
    std::string big(limits::kBodyBytes * 3 / 4, 'x');
    ASSERT_EQ(call("PUT", root + "/a", big, me.token).status, 200);
    Reply r = call("PUT", root + "/b", big, me.token);
    EXPECT_EQ(r.status, 413);
    EXPECT_EQ(r.code(), "record_too_large");
    // The whole record is read again to show that the refused write left nothing behind and that
    // the first large value and the profile remain.
    auto now = read()["value"];
    EXPECT_TRUE(now.contains("a"));
    EXPECT_FALSE(now.contains("b"));
    EXPECT_EQ(now["_property"], kProfile["_property"]);
}

TEST_P(RecordTest, RecordSurvivesAServerRestart) {
    ASSERT_EQ(call("PUT", root, kProfile, me.token).status, 200);
    restartServer();
    // The token from before the restart is used again, so the sign-in must outlast the restart as
    // well as the record.
    EXPECT_EQ(read()["value"], kProfile);
}

PELLORA_BOTH_STORAGES(RecordTest);

} // namespace
} // namespace pellora::server::test
