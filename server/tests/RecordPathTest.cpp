// Record paths without a server: parsing of raw URL paths, the access rules and the tree edits
// that one-child writes and removals rely on.
#include "RecordPath.h"

#include "Limits.h"

#include <gtest/gtest.h>

namespace pellora::server {
namespace {

// Plain function calls on small inputs: parseRecordPath turns raw text into decoded segments or an
// error, accessFor judges those segments for a given user id, and withValueAt and valueAt edit and
// read a JSON document from a given segment onwards. The tests follow that order, and the last one
// carries one document through successive edits.
TEST(RecordPathTest, ParsesAndDecodesSegments) {
    struct Case {
        std::string raw;
        PathError error;
        std::vector<std::string> segments;
    };
    // Rules apply to the decoded segment: %2F would put a slash inside a name and %2E is a lone
    // dot, so both are refused just as their plain forms would be.
    const Case cases[] = {
        {"User/abc/_util/_lastSave", PathError::None, {"User", "abc", "_util", "_lastSave"}},
        {"User/a%20b", PathError::None, {"User", "a b"}},
        {"User/%EB%88%88", PathError::None, {"User", "눈"}},
        {"", PathError::Empty, {}},
        {"User//x", PathError::BadSegment, {}},
        {"User/", PathError::BadSegment, {}},
        {"User%2Fabc", PathError::BadSegment, {}},
        {"User/%2", PathError::BadSegment, {}},
        {"User/%zz", PathError::BadSegment, {}},
        {"User/a%0Ab", PathError::BadSegment, {}},
        {"User/..", PathError::BadSegment, {}},
        {"User/%2E", PathError::BadSegment, {}},
        {"User/" + std::string(limits::kPathSegmentBytes + 1, 'x'), PathError::SegmentTooLong, {}},
    };
    for (const auto& c : cases) {
        RecordPath p;
        EXPECT_EQ(parseRecordPath(c.raw, p), c.error) << c.raw;
        if (c.error == PathError::None) {
            EXPECT_EQ(p.segments, c.segments) << c.raw;
        }
    }
    std::string deep = "User/u";
    // "User/u" already has two segments, so the loop starts at 2 and ends with exactly kPathDepth,
    // the deepest path allowed.
    for (std::size_t i = 2; i < limits::kPathDepth; ++i)
        deep += "/d";
    RecordPath p;
    EXPECT_EQ(parseRecordPath(deep, p), PathError::None);
    EXPECT_EQ(parseRecordPath(deep + "/one-more", p), PathError::TooDeep);
}

TEST(RecordPathTest, AccessRules) {
    struct Case {
        std::vector<std::string> segments;
        Access access;
    };
    // A user owns the whole subtree under their id, but Profile/version is readable only at that
    // exact depth. Names are case-sensitive.
    const Case cases[] = {
        {{"User", "me"}, Access::ReadWrite},
        {{"User", "me", "_property", "_skin"}, Access::ReadWrite},
        {{"User", "other"}, Access::None},
        {{"User", "other", "_util"}, Access::None},
        {{"User"}, Access::None},
        {{"Profile", "version"}, Access::Read},
        {{"Profile", "version", "x"}, Access::None},
        {{"Profile", "me"}, Access::None},
        {{"user", "me"}, Access::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(accessFor(RecordPath{c.segments}, "me"), c.access) << RecordPath{c.segments}.text();
}

TEST(RecordPathTest, ChildWritesKeepSiblingsAndNullPrunes) {
    RecordPath skin{{"User", "me", "_property", "_skin"}};
    RecordPath save{{"User", "me", "_util", "_lastSave"}};
    nlohmann::json doc = {{"_property", {{"_skin", 1}, {"_nickName", "n"}}}, {"_util", {{"_lastSave", 5}}}};

    // The document is the user's own record, so the walk starts at segment 2, past "User" and
    // "me".
    doc = withValueAt(doc, skin, 2, 4);
    EXPECT_EQ(doc["_property"], (nlohmann::json{{"_skin", 4}, {"_nickName", "n"}}));
    EXPECT_EQ(valueAt(doc, skin, 2), nlohmann::json(4));

    doc = withValueAt(doc, save, 2, nullptr);
    EXPECT_FALSE(doc.contains("_util")); // the emptied parent goes too
    EXPECT_FALSE(valueAt(doc, save, 2).has_value());

    // A scalar on the way is replaced by an object; removing under a scalar changes nothing.
    nlohmann::json scalar = 7;
    EXPECT_EQ(withValueAt(scalar, RecordPath{{"User", "me", "a", "b"}}, 2, 1),
              (nlohmann::json{{"a", {{"b", 1}}}}));
    EXPECT_EQ(withValueAt(scalar, RecordPath{{"User", "me", "a"}}, 2, nullptr), nlohmann::json(7));
    // Removing the last key leaves null, not an empty object, which marks the whole record as
    // gone.
    EXPECT_TRUE(withValueAt(nlohmann::json{{"a", 1}}, RecordPath{{"User", "me", "a"}}, 2, nullptr).is_null());
}

} // namespace
} // namespace pellora::server
