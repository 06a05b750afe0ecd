// The profile JSON: exact text of a new profile, round trips, missing members and unreadable texts.
#include "foundation/GuardedValueConverter.h"
#include "foundation/UserEntity.h"
#include "platform/Log.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace pellora {
namespace {

// Member order and spacing count, because tests compare this text as a plain string. A new profile
// has no waiting claim, so "_postClaim" is absent, and the claim test builds its expected text by
// cutting the last brace and appending to this one. Changing a default or the order of members in
// UserEntity means changing this text too.
constexpr const char* newProfileText =
    R"({"_property":{"_nickName":"ready_Player_1","_currency":[1000,10,1],"_hasSkin":1,"_skin":0,)"
    R"("_isSetRader":false,"_lastRaderTime":0},)"
    R"("_statistics":{"_wholeAccessTime":0,"_playCount":0,"_storeUseCount":0},)"
    R"("_status":{"_statusLevel":[0,0,0,0,0,0,0,0]},)"
    R"("_record":{"_nowSeasonRankKey":"non","_seasonTimeRecord":0,"_recordSeasonSkin":1,"_allTimeRecord":0,)"
    R"("_recordAllSkin":1,"_wholeTimeRecord":0,"_bossRecord":0,"_artifactRecord":0,"_adRecord":0,)"
    R"("_reinRecord":0},)"
    R"("_quest":{"_dayQuest":[0,0,0],"_questSkin":0,"_getTimeReward":0,"_getBossReward":0},)"
    R"("_payment":{"_mulCoinList":0,"_chkList":0,"_nextAdGemTime":0},)"
    R"("_util":{"_lastSave":0,"_chkList":0}})";

TEST(UserEntityJson, NewProfileIsWrittenByteForByte) {
    EXPECT_EQ(UserEntity{}.saveData(), newProfileText);
}

// Reading and writing again must be neutral: a member the reader misplaced or converted would show
// up as a different text.
TEST(UserEntityJson, NewProfileReadsBackToTheSameText) {
    const auto read = UserEntity::loadData(newProfileText);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->saveData(), newProfileText);
}

// A profile with every field away from its default, including values that need all 64 bits.
UserEntity busyProfile() {
    UserEntity e;
    // Quotes, a backslash and non-ASCII letters show that escaping on write is undone on read.
    e.property._nickName = "눈사람\"왕\"\\";
    e.property._currency = {std::numeric_limits<int>::max(), -5, 77};
    // Bits 0 and 5 give 1 + 32 = 33, the number a later test looks for in the text.
    e.property._hasSkin = (1 << 0) | (1 << 5);
    e.property._skin = 5;
    e.property._isSetRader = true;
    e.property._lastRaderTime = 1'734'950'000'123LL;
    e.statistics._wholeAccessTime = 3600;
    e.statistics._playCount = 12;
    e.statistics._storeUseCount = 2;
    // The levels run 0, 3, 6 up to 21, all different, so a swapped or shifted element changes the
    // text.
    for (int i = 0; i < 8; ++i)
        e.status._statusLevel[static_cast<std::size_t>(i)] = i * 3;
    e.record._nowSeasonRankKey = "2024-S4";
    e.record._seasonTimeRecord = 421;
    e.record._recordSeasonSkin = 3;
    e.record._allTimeRecord = std::numeric_limits<int>::min();
    e.record._recordAllSkin = 4;
    e.record._wholeTimeRecord = 9000;
    e.record._bossRecord = 3;
    e.record._artifactRecord = 2;
    e.record._adRecord = 1;
    e.record._reinRecord = 6;
    e.quest._dayQuest = {1, 2, 0};
    e.quest._questSkin = 7;
    e.quest._getTimeReward = 360;
    e.quest._getBossReward = 2;
    e.payment._mulCoinList = 0b1010;
    e.payment._chkList = 0b1000101;
    // The two ends of the 64-bit range would be damaged by a detour through int or double.
    e.payment._nextAdGemTime = std::numeric_limits<long long>::max();
    e.gameUtility._lastSave = std::numeric_limits<long long>::min();
    e.gameUtility._chkList = 1;
    return e;
}

TEST(UserEntityJson, EveryFieldRoundTrips) {
    const std::string text = busyProfile().saveData();
    const auto read = UserEntity::loadData(text);
    ASSERT_TRUE(read);
    // A field the reader dropped would fall back to its new-profile value. Since this profile
    // differs from the defaults, the second text would then differ from the first.
    EXPECT_EQ(read->saveData(), text);
    EXPECT_EQ(read->property._nickName.get(), "눈사람\"왕\"\\");
    EXPECT_EQ(read->payment._nextAdGemTime.get(), std::numeric_limits<long long>::max());
    EXPECT_EQ(read->record._allTimeRecord.get(), std::numeric_limits<int>::min());
    // The last level is 7 * 3 = 21.
    EXPECT_EQ(read->status._statusLevel[7].get(), 21);
}

TEST(UserEntityJson, OwnedSkinsWithBitsZeroAndFiveAreWrittenAs33) {
    const std::string text = busyProfile().saveData();
    EXPECT_NE(text.find(R"("_hasSkin":33,)"), std::string::npos) << text;
    EXPECT_EQ(UserEntity::loadData(text)->property._hasSkin.get(), 33);
}

TEST(UserEntityJson, MissingMembersKeepNewProfileValues) {
    std::string text = busyProfile().saveData();
    // "_util" is the last record of this profile, so cutting from its comma and adding one brace
    // leaves valid JSON without that record. Were a record written after it, the cut would drop
    // that one as well.
    text = text.substr(0, text.find(R"(,"_util")")) + "}";
    const auto read = UserEntity::loadData(text);
    ASSERT_TRUE(read);
    // The busy profile had the smallest long long here, so 0 can only come from the defaults.
    EXPECT_EQ(read->gameUtility._lastSave.get(), 0);
    EXPECT_EQ(read->gameUtility._chkList.get(), 0);
    EXPECT_EQ(read->payment._chkList.get(), 0b1000101);

    // Members missing inside a record, and a short array, fill from the new profile too.
    const auto partial =
        UserEntity::loadData(R"({"_property":{"_currency":[5]},"_record":{"_bossRecord":4}})");
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->property._currency[0].get(), 5);
    // The array gave only its first element; the second keeps the starting 10. A short array is
    // accepted, while one that is too long is refused.
    EXPECT_EQ(partial->property._currency[1].get(), 10);
    EXPECT_EQ(partial->property._nickName.get(), "ready_Player_1");
    EXPECT_EQ(partial->record._recordAllSkin.get(), 1);
    EXPECT_EQ(partial->record._bossRecord.get(), 4);
    EXPECT_EQ(UserEntity::loadData("{}")->saveData(), newProfileText);
}

// Unknown names are skipped at the top level and inside a record, and the known member next to
// them is still read.
TEST(UserEntityJson, UnknownMembersAreIgnored) {
    const auto read = UserEntity::loadData(R"({"_future":{"x":1},"_util":{"_lastSave":7,"_new":true}})");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->gameUtility._lastSave.get(), 7);
}

// One bad text and a part of the reason it must produce; only that part is matched, so the rest of
// the wording can change.
struct Unreadable {
    const char* text;
    const char* reasonPart;
};

class UserEntityUnreadable : public testing::TestWithParam<Unreadable> {};

TEST_P(UserEntityUnreadable, NothingIsTakenAndTheReasonNamesTheFault) {
    std::string reason;
    // The reason is an optional out parameter: other tests call loadData without it.
    EXPECT_FALSE(UserEntity::loadData(GetParam().text, &reason));
    EXPECT_NE(reason.find(GetParam().reasonPart), std::string::npos) << reason;
}

// The numeric cases sit just past a limit: 2147483648 is one more than the largest int, and
// 18446744073709551615 fits only an unsigned 64-bit number. Nothing is converted between types, so
// "1", 1.5 and 0 for a bool are all refused. A bad element is named by its index, as in
// _currency[1], but an array that is too long by the array alone. The claim is all or nothing: an
// empty key, no ids, an id that is not a string or a missing "_all" each give the path of the
// whole claim.
INSTANTIATE_TEST_SUITE_P(
    Texts, UserEntityUnreadable,
    testing::Values(Unreadable{"", "not JSON"}, Unreadable{R"({"_property":{"_skin":1})", "not JSON"},
                    Unreadable{"[1,2]", "not a JSON object"}, Unreadable{R"({"_util":5})", "/_util"},
                    Unreadable{R"({"_property":{"_skin":"1"}})", "/_property/_skin"},
                    Unreadable{R"({"_property":{"_skin":1.5}})", "/_property/_skin"},
                    Unreadable{R"({"_property":{"_skin":2147483648}})", "/_property/_skin"},
                    Unreadable{R"({"_property":{"_isSetRader":0}})", "/_property/_isSetRader"},
                    Unreadable{R"({"_property":{"_currency":[1,2,3,4]}})", "/_property/_currency"},
                    Unreadable{R"({"_property":{"_currency":[1,"2",3]}})", "/_property/_currency[1]"},
                    Unreadable{R"({"_util":{"_lastSave":18446744073709551615}})", "/_util/_lastSave"},
                    Unreadable{R"({"_postClaim":"k"})", "/_postClaim"},
                    Unreadable{R"({"_postClaim":{"_key":"","_ids":["1"],"_all":false}})", "/_postClaim"},
                    Unreadable{R"({"_postClaim":{"_key":"k","_ids":[],"_all":false}})", "/_postClaim"},
                    Unreadable{R"({"_postClaim":{"_key":"k","_ids":[17],"_all":false}})", "/_postClaim"},
                    Unreadable{R"({"_postClaim":{"_key":"k","_ids":["17"]}})", "/_postClaim"}));

// A mailbox claim waiting to be settled travels with the profile, after every record, and only
// while there is one: a profile without it is the text it always was.
TEST(UserEntityJson, AWaitingMailboxClaimIsWrittenAfterTheRecordsAndReadBack) {
    UserEntity e;
    e.postClaim = userPostClaim{"c7Qm2LwX9aZp4RtY8bNv3KsD", {"17", "18"}, true};
    const std::string text = e.saveData();
    // The expected text is the new profile without its closing brace, then the claim, then the
    // brace again. This pins the claim to the end and shows that the records before it are
    // unchanged.
    EXPECT_EQ(text,
              std::string(newProfileText).substr(0, std::string(newProfileText).size() - 1) +
                  R"(,"_postClaim":{"_key":"c7Qm2LwX9aZp4RtY8bNv3KsD","_ids":["17","18"],"_all":true}})");
    const auto read = UserEntity::loadData(text);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->postClaim, e.postClaim);
    // Without the member the optional stays empty, which is how loaded code tells that no claim is
    // waiting.
    EXPECT_FALSE(UserEntity::loadData(newProfileText)->postClaim);
    e.postClaim.reset();
    EXPECT_EQ(e.saveData(), newProfileText);
}

// 4102444800000 is far above the int limit of 2147483647, so this fails if the field is ever read
// as an int.
TEST(UserEntityJson, LongFieldsTakeValuesBeyond32Bits) {
    const auto read = UserEntity::loadData(R"({"_payment":{"_nextAdGemTime":4102444800000}})");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->payment._nextAdGemTime.get(), 4102444800000LL);
}

TEST(GuardedValueConverter, OtherTypesOnlyLogTheirName) {
    LogCapture log;
    nlohmann::ordered_json j = 5;
    std::vector<int> other{1};
    // The converter has no case for a vector: the write leaves j at 5, the read returns false and
    // leaves the vector alone, and each call logs one line, which makes the two counted below.
    GuardedValueConverter::write(j, other);
    EXPECT_FALSE(GuardedValueConverter::read(j, other));
    EXPECT_EQ(j, 5);
    EXPECT_EQ(other, std::vector<int>{1});
    ASSERT_EQ(log.lines().size(), 2u);
    // Only the start of the type name is matched, since the rest of it may differ between standard
    // libraries.
    EXPECT_NE(log.lines()[0].find("cannot write type std::vector<int"), std::string::npos) << log.lines()[0];
}

} // namespace
} // namespace pellora
