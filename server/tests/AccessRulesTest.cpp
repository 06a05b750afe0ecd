// Access rules of the record store: an account reaches only its own "User"/uid subtree,
// "Profile"/"version" is readable by every account and writable only through the admin API, and
// no path spelling gets around that.
#include "TestServer.h"

namespace pellora::server::test {
namespace {

// Each test starts with two signed-in players and a record that bob wrote himself. The tests then
// act mostly as alice, and bob's token serves to check that his data is unchanged.
class AccessRulesTest : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        // A skip in the base SetUp returns only from that function, so this one must stop by
        // itself before it uses the server.
        if (IsSkipped()) return;
        alice = signIn("device-alice-001");
        bob = signIn("device-bob-0002");
        ASSERT_EQ(call("PUT", "/v1/records/User/" + bob.uid, kBobRecord, bob.token).status, 200);
    }
    // Nested so that the tests can also address single values inside it, such as _property/_skin.
    const nlohmann::json kBobRecord = {{"_property", {{"_skin", 2}}}, {"_util", {{"_lastSave", 7}}}};
    Player alice;
    Player bob;
};

TEST_P(AccessRulesTest, AnotherAccountsRecordCanBeNeitherReadNorWritten) {
    // Covers the whole record, two values deep inside it, and the parent "User", which lies above
    // every account's subtree.
    const std::string paths[] = {
        "/v1/records/User/" + bob.uid,
        "/v1/records/User/" + bob.uid + "/_property/_skin",
        "/v1/records/User/" + bob.uid + "/_util/_lastSave",
        "/v1/records/User",
    };
    for (const auto& path : paths) {
        Reply r = get(path, alice.token);
        EXPECT_EQ(r.status, 403) << path;
        EXPECT_EQ(r.code(), "forbidden") << path;
        EXPECT_FALSE(r.body.contains("value")) << path;
        Reply w = call("PUT", path, {{"stolen", true}}, alice.token);
        EXPECT_EQ(w.status, 403) << path;
    }
    // A 403 alone would not prove that nothing was stored, so bob reads his record back after all
    // the attempted writes.
    EXPECT_EQ(get("/v1/records/User/" + bob.uid, bob.token).body["value"], kBobRecord);
}

TEST_P(AccessRulesTest, PathTricksAreRefusedAsInvalid) {
    // The spellings are an encoded slash, a parent step in plain and encoded form, an empty
    // segment and an encoded NUL. Some begin with alice's own uid, so a check of the prefix alone
    // would let them through.
    const std::string paths[] = {
        "/v1/records/User%2F" + bob.uid,
        "/v1/records/User/" + alice.uid + "%2F..%2F" + bob.uid,
        "/v1/records/User/" + alice.uid + "/../" + bob.uid,
        "/v1/records/User/" + alice.uid + "/%2e%2e/" + bob.uid,
        "/v1/records/User//" + bob.uid,
        "/v1/records/User/" + alice.uid + "/a%00b",
    };
    for (const auto& path : paths) {
        Reply r = get(path, alice.token);
        // Expects 400 with invalid_path, not the 403 that a well-formed path to another account
        // gets.
        EXPECT_EQ(r.status, 400) << path;
        EXPECT_EQ(r.code(), "invalid_path") << path;
        EXPECT_EQ(call("PUT", path, 1, alice.token).status, 400) << path;
    }
    EXPECT_EQ(get("/v1/records/User/" + bob.uid, bob.token).body["value"], kBobRecord);
}

TEST_P(AccessRulesTest, VersionIsReadableByAllAndWritableOnlyByTheOperator) {
    Reply w = call("PUT", "/v1/records/Profile/version", "9.9.9", alice.token);
    EXPECT_EQ(w.status, 403);
    // An ASSERT, because the reads below depend on this value having been stored.
    ASSERT_EQ(admin("PUT", "/v1/admin/version", {{"version", "1.4.2"}}).status, 200);
    for (const auto& p : {alice, bob}) {
        Reply r = get("/v1/records/Profile/version", p.token);
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.body["value"], "1.4.2");
    }
}

TEST_P(AccessRulesTest, PathsOutsideTheLayoutAreForbidden) {
    // The parent of "version", a sibling, an unknown root and a path below "version" are all
    // refused, so the readable exception is that one exact path.
    for (const std::string path : {"/v1/records/Profile", "/v1/records/Profile/other",
                                   "/v1/records/Admin/keys", "/v1/records/Profile/version/deeper"}) {
        EXPECT_EQ(get(path, alice.token).status, 403) << path;
        EXPECT_EQ(call("PUT", path, 1, alice.token).status, 403) << path;
    }
}

PELLORA_BOTH_STORAGES(AccessRulesTest);

} // namespace
} // namespace pellora::server::test
