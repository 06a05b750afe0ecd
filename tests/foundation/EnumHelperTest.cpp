// EnumHelper: names of members both ways, the undefined-name diagnostic and the counts.
#include "foundation/EnumHelper.h"
#include "foundation/Enums.h"
#include "foundation/gameValues.h"

#include <gtest/gtest.h>

namespace pellora {
namespace {

// Pins down the text side of the enumerations: member to name and back, the order and number of
// the members, and what an unknown name gives. Lookups by text do not fail; they answer the member
// with value 0 and write a log line, so the tests check the result and the captured log together.
// A LogCapture must therefore be created before the lookup it watches. The last test fixes
// constants of gameValues.
TEST(EnumHelper, NamesRoundTripForEveryMember) {
    auto roundTrips = []<typename T>(T) {
        for (T member : EnumHelper::getEnumType<T>()) {
            const std::string_view name = EnumHelper::EnumToString(member);
            EXPECT_FALSE(name.empty()) << EnumHelper::typeName<T>();
            EXPECT_EQ(EnumHelper::StringToEnum<T>(name), member) << name;
        }
    };
    roundTrips(SceneNum{});
    roundTrips(season{});
    roundTrips(SkillKeyList{});
    roundTrips(SkinKeyList{});
    roundTrips(SkinValData{});
    roundTrips(productValData{});
}

TEST(EnumHelper, NamesAndNumbersAreTheGivenOnes) {
    EXPECT_EQ(EnumHelper::EnumToString(SkinKeyList::icecreamman), "icecreamman");
    EXPECT_EQ(toInt(SkinKeyList::icecreamman), 9);
    EXPECT_EQ(EnumHelper::EnumToString(skillNote::continuee), "continuee");
    // "not" is a reserved word in C++, so the member carries an underscore that its text form
    // leaves out.
    EXPECT_EQ(EnumHelper::EnumToString(season::not_), "not");
    EXPECT_EQ(EnumHelper::StringToEnum<season>("not"), season::not_);
    EXPECT_EQ(EnumHelper::EnumToString(Windows::win_accountList), "win_accountList");
    EXPECT_EQ(toInt(SkinValData::d_hp), 13);
    EXPECT_EQ(toInt(SkinValData::ex_hp), 21);
    EXPECT_EQ(toInt(productValData::image), 14);
    EXPECT_EQ(toInt(Quest::rein), 7);
    EXPECT_EQ(toInt(SFX::shot), 7);
}

// max is listed like any other member, so callers that want only real entries have to drop it.
TEST(EnumHelper, EnumsToStringListsNamesInValueOrder) {
    const std::vector<std::string> expected{"origin", "addition", "additrate", "cost", "costTerm", "max"};
    EXPECT_EQ(EnumHelper::EnumsToString<statusKeyList>(), expected);
}

TEST(EnumHelper, LengthCountsMaxToo) {
    EXPECT_EQ(EnumHelper::Length<DataTable>(), 9);
    // 27 skills and max.
    EXPECT_EQ(EnumHelper::Length<SkillKeyList>(), 28);
    EXPECT_EQ(EnumHelper::Length<SkinKeyList>(), 20);
    EXPECT_EQ(EnumHelper::Length<Quest>(), 8);
    EXPECT_EQ(EnumHelper::Length<utilityChkList>(), 1);
    // Evaluated by the compiler, so getEnumType must stay usable in constant expressions.
    static_assert(EnumHelper::getEnumType<BGM>().size() == 2);
}

struct UndefinedName {
    std::string text;
    std::string expectedLine;
};

class StringToEnumUndefined : public testing::TestWithParam<UndefinedName> {};

TEST_P(StringToEnumUndefined, AnswersTheZeroMemberAndWritesTheLine) {
    LogCapture log;
    // mine is the zero member, so the result alone does not tell an unknown name from the real
    // text "mine"; only the log does.
    EXPECT_EQ(EnumHelper::StringToEnum<skinFvalue>(GetParam().text), skinFvalue::mine);
    // back() is called only when there is a line, as it is undefined on an empty list.
    EXPECT_TRUE(log.contains(GetParam().expectedLine)) << (log.lines().empty() ? "" : log.lines().back());
}

// The match is exact: case counts, a trailing space counts and shows up as two spaces in the line,
// and "5" is not taken as a number. The empty text leaves the line starting with a space.
INSTANTIATE_TEST_SUITE_P(
    Names, StringToEnumUndefined,
    testing::Values(UndefinedName{"n", "n is the not defined by the skinFvalue enumerated type.!!!"},
                    UndefinedName{"Wild", "Wild is the not defined by the skinFvalue enumerated type.!!!"},
                    UndefinedName{"wild ", "wild  is the not defined by the skinFvalue enumerated type.!!!"},
                    UndefinedName{"", " is the not defined by the skinFvalue enumerated type.!!!"},
                    UndefinedName{"5", "5 is the not defined by the skinFvalue enumerated type.!!!"}));

TEST(EnumHelper, DefinedNameWritesNoLine) {
    LogCapture log;
    EXPECT_EQ(EnumHelper::StringToEnum<skinFvalue>("iceHeal"), skinFvalue::iceHeal);
    EXPECT_TRUE(log.lines().empty());
}

struct Holder {
    PELLORA_NESTED_ENUM(state, idle, walk, die)
};

TEST(EnumHelper, NestedEnumerationHasItsOwnTable) {
    // The name comes without its class, and the log line below likewise says "state", not
    // "Holder::state".
    EXPECT_EQ(EnumHelper::EnumToString(Holder::state::walk), "walk");
    LogCapture log;
    // "run" is unknown, so the answer is idle, the first member and thus 0.
    EXPECT_EQ(EnumHelper::StringToEnum<Holder::state>("run"), Holder::state::idle);
    EXPECT_TRUE(log.contains("run is the not defined by the state enumerated type.!!!"));
}

TEST(gameValues, ConstantsAsGiven) {
    EXPECT_EQ(gameValues::toMillis(gameValues::epoch), 0);
    // The epoch is 09:00 UTC of 1970-01-01: nine hours of Unix time.
    EXPECT_EQ(gameValues::epoch.time_since_epoch().count(), 9LL * 3600 * 1000);
    // The row is chosen by mulCoinChkList and the factor by currency.
    const auto third = gameValues::mulCoinVal[toInt(mulCoinChkList::mul_1st_3p)];
    EXPECT_FLOAT_EQ(third[currency::coin], 1.05f);
    EXPECT_FLOAT_EQ(third[currency::gem], 1.03f);
    EXPECT_FLOAT_EQ(third[currency::ap], 1.03f);
    // Rows 1 and 2 leave gem and ap unchanged; their coin factor is not checked here.
    for (int i = 1; i < 3; ++i) {
        EXPECT_FLOAT_EQ(gameValues::mulCoinVal[i].gem, 1.0f);
        EXPECT_FLOAT_EQ(gameValues::mulCoinVal[i].ap, 1.0f);
    }
    EXPECT_EQ(gameValues::offlineKey, "offlineKey");
}

} // namespace
} // namespace pellora
