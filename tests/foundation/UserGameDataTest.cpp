// UserGameData: new-profile values, flags, stats from levels, skins and their texts, records, time texts.
#include "TableFixture.h"

#include "foundation/Context.h"
#include "foundation/UserGameData.h"
#include "platform/Log.h"

#include <gtest/gtest.h>

namespace pellora {
namespace {

using Profile = ShippedTables;

// Creates a profile against the shipped tables without any load, so the values come from the
// defaults and from the levels applied at creation. The checks cover both stored fields and ones
// that live only in memory, such as the stats. A change to a starting value or to the table's
// origins shows up here first.
TEST_F(Profile, NewProfileHoldsTheStartingValues) {
    UserGameData d;
    EXPECT_EQ(d.Coin(), 1000);
    EXPECT_EQ(d.Gem(), 10);
    EXPECT_EQ(d.Ap(), 1);
    EXPECT_EQ(d.HasSkin(), 1);
    EXPECT_EQ(d.Skin(), toInt(SkinKeyList::snowman));
    EXPECT_EQ(d.RecordSeasonSkin(), 1);
    EXPECT_EQ(d.RecordAllSkin(), 1);
    EXPECT_EQ(d.NickName(), "ready_Player_1");
    EXPECT_EQ(d.NowSeasonRankKey(), "non");
    EXPECT_EQ(d.preRank, -1);
    EXPECT_FALSE(d.GameReward());
    EXPECT_EQ(d.TimeCheck(), 0.0f);
    EXPECT_FALSE(d.RaderRentalable());
    // Levels applied at creation: the table's origins.
    EXPECT_FLOAT_EQ(d.o_Hp, 100.0f);
    EXPECT_FLOAT_EQ(d.o_Att, 10.0f);
    EXPECT_FLOAT_EQ(d.o_ExpFactor, 1.0f);
    // The snowman's shares: x1 multipliers, no fractions.
    const auto s = d.AddStats();
    EXPECT_FLOAT_EQ(s[skinStat::hp], 1.0f);
    EXPECT_FLOAT_EQ(s[skinStat::def], 0.0f);
    EXPECT_FLOAT_EQ(s[skinStat::speed], 1.0f);
}

TEST_F(Profile, FlagSettersOnlySetBits) {
    // Getter and setter share one name in UserGameData; the exact member pointer types here choose
    // the right overload. Bits reads the whole list the flag is stored in.
    struct Flag {
        const char* name;
        bool (UserGameData::*get)() const;
        void (UserGameData::*set)(bool);
        int (UserGameData::*bits)() const;
        int bit;
    };
    const Flag flags[] = {
        {"RemoveAd", &UserGameData::RemoveAd, &UserGameData::RemoveAd, &UserGameData::PaymentChkList, 0},
        {"StartPack", &UserGameData::StartPack, &UserGameData::StartPack, &UserGameData::PaymentChkList, 2},
        {"SkinPack", &UserGameData::SkinPack, &UserGameData::SkinPack, &UserGameData::PaymentChkList, 3},
        {"MulCoin3p", &UserGameData::MulCoin3p, &UserGameData::MulCoin3p, &UserGameData::PaymentChkList, 6},
        {"FreeNichkChange", &UserGameData::FreeNichkChange, &UserGameData::FreeNichkChange,
         &UserGameData::UtilChkList, 0},
    };
    for (const Flag& f : flags) {
        // A fresh profile for each flag lets the check below compare the whole list with one bit,
        // for example 1 << 6 = 64 for MulCoin3p, and so catch a setter that touches another flag's
        // bit.
        UserGameData d;
        EXPECT_FALSE((d.*f.get)()) << f.name;
        (d.*f.set)(false);
        EXPECT_EQ((d.*f.bits)(), 0) << f.name;
        (d.*f.set)(true);
        EXPECT_TRUE((d.*f.get)()) << f.name;
        EXPECT_EQ((d.*f.bits)(), 1 << f.bit) << f.name;
        (d.*f.set)(false);
        // Passing false does not clear: once a flag is set, it stays set.
        EXPECT_TRUE((d.*f.get)()) << f.name << " was cleared";
    }
    UserGameData d;
    d.AddMulCoinList(mulCoinChkList::mul_1st_3p);
    d.AddMulCoinList(mulCoinChkList::removeAD);
    // The two entries occupy bits 0 and 3, which gives 9; the second call adds to the list instead
    // of replacing it.
    EXPECT_EQ(d.amcl(), 0b1001);
    EXPECT_TRUE(d.chkMulCoinList(mulCoinChkList::mul_1st_3p));
    EXPECT_FALSE(d.chkMulCoinList(mulCoinChkList::mul_1st_10p));
}

TEST_F(Profile, GrowthIsAdditionOverAdditrateTimesLevelPlusOrigin) {
    // Replaces the shipped status table with round numbers, so the results can be worked out by
    // hand. TearDown clears the tables and the next SetUp loads the shipped ones again, so the
    // change does not reach other tests.
    DataManager::setTable(DataTable::status,
                          *CsvTable::parse("status", "key,hp,att,def,hpgen,cool,exp,coin,skin\n"
                                                     "origin,100,0,0,0,0,1,1,0\n"
                                                     "addition,3,1,1,0,1,1,1,1\n"
                                                     "additrate,2,3,100,0,100,100,100,1\n"
                                                     "cost,1,1,1,1,1,1,1,1\n"
                                                     "costTerm,0,0,0,0,0,0,0,0\n"
                                                     "max,-1,-1,-1,-1,-1,-1,-1,-1\n"));
    UserGameData d;
    // Growth per level is addition / additrate, here 3 / 2 = 1.5.
    EXPECT_FLOAT_EQ(d.getAddit(StatusData::hp), 1.5f);
    EXPECT_FLOAT_EQ(d.getAddit(StatusData::att), 1.0f / 3.0f); // a float division, not an integer one
    EXPECT_FLOAT_EQ(d.getAddit(StatusData::hpgen), 0.0f);      // additrate 0: no growth
    // The levels follow the column order of the table: hp is first with 4, skin is last with 2.
    d.StatusLevel({4, 0, 0, 0, 0, 0, 0, 2});
    EXPECT_FLOAT_EQ(d.o_Hp, 100.0f) << "levels apply only through applyLevel";
    d.applyLevel();
    // 1.5 * 4 levels + origin 100 = 106.
    EXPECT_FLOAT_EQ(d.o_Hp, 106.0f);
    EXPECT_FLOAT_EQ(d.SkinEnhance(), 2.0f);

    // Unlike the StatusLevel setter, statusLevelUp also applies the new level: def becomes 1 / 100
    // * 1 + 0 = 0.01 with no applyLevel call.
    d.statusLevelUp(StatusData::def);
    EXPECT_EQ(d.StatusLevel(StatusData::def), 1);
    EXPECT_FLOAT_EQ(d.o_Def, 0.01f);
    d.statusLevelUp(StatusData::skin);
    EXPECT_FLOAT_EQ(d.SkinEnhance(), 3.0f);
    // Applying again computes from level and origin, so hp does not grow a second time.
    EXPECT_FLOAT_EQ(d.o_Hp, 106.0f);
}

TEST_F(Profile, ApplySkinSetsTraitsAndClearsTheOldOnes) {
    UserGameData d;
    // The skin level must be applied before the skin, because applySkin works with the enhancement
    // that applyLevel derives from it.
    d.StatusLevel({0, 0, 0, 0, 0, 0, 0, 2});
    d.applyLevel();
    d.Skin(toInt(SkinKeyList::fireman));
    d.applySkin();
    EXPECT_EQ(d.ApplySeason(), season::summer);
    // The base share 1.3 plus 0.02 for each of the two skin levels gives 1.34.
    EXPECT_FLOAT_EQ(d.AddStats(skinStat::att), 1.3f + 0.02f * 2);

    d.Skin(toInt(SkinKeyList::goldman));
    d.applySkin();
    EXPECT_FALSE(d.ApplySeason()) << "a skin without a season leaves none";
    EXPECT_TRUE(d.SkinBval(skinBvalue::invincible));
    // 3 seconds plus 0.2 * 2 gives 3.4.
    EXPECT_FLOAT_EQ(d.SkinFval(skinFvalue::invincible), 3.0f + 0.2f * 2);
    EXPECT_FLOAT_EQ(d.AddStats(skinStat::def), 0.1f + 0.005f * 2);

    d.Skin(toInt(SkinKeyList::santaman));
    d.applySkin();
    // Traits of the previous skin must go when a new one is applied, both the flag and its number,
    // or the santaman would keep the goldman's invincibility.
    EXPECT_FALSE(d.SkinBval(skinBvalue::invincible));
    EXPECT_EQ(d.SkinFval(skinFvalue::invincible), 0.0f);
    EXPECT_TRUE(d.SkinBval(skinBvalue::present));
    EXPECT_EQ(d.SkinIval(skinIvalue::present), 3);
    EXPECT_EQ(d.BallType(), snowballType::standard);

    d.Skin(toInt(SkinKeyList::presentman));
    d.applySkin();
    EXPECT_EQ(d.BallType(), snowballType::present);
    EXPECT_EQ(d.ApplySeason(), season::winter);
    // The santaman's 3 is gone: the presentman changes the ball type and does not use this value.
    EXPECT_EQ(d.SkinIval(skinIvalue::present), 0);
}

TEST_F(Profile, SkinInfoOfAnotherSkinLeavesTheAppliedOneAlone) {
    UserGameData d;
    UserGameData::FvalArray f;
    UserGameData::IvalArray i;
    UserGameData::StatArray s;
    // Filling with 9 shows that getSkinInfo clears its output arrays itself, so callers need not
    // do it.
    f.fill(9);
    d.getSkinInfo(SkinKeyList::mineman, f, i, s);
    EXPECT_FLOAT_EQ(f[toInt(skinFvalue::mine)], 1.5f);
    EXPECT_FLOAT_EQ(f[toInt(skinFvalue::wild)], 0.0f) << "cleared first";
    EXPECT_EQ(i[toInt(skinIvalue::mine)], 2);
    // The results went only to the caller's arrays; the profile still carries the traits of its
    // own skin.
    EXPECT_FALSE(d.SkinBval(skinBvalue::mine));
    EXPECT_EQ(d.SkinIval(skinIvalue::mine), 0);
}

// One skin, the skin level to test it at, and the exact text expected, including line breaks and
// trailing spaces.
struct Explain {
    SkinKeyList skin;
    int strength;
    const char* text;
};

class SkinExplain : public ShippedTables, public testing::WithParamInterface<Explain> {};

TEST_P(SkinExplain, IsComputedFromTheTable) {
    const Explain& e = GetParam();
    UserGameData d;
    d.StatusLevel({0, 0, 0, 0, 0, 0, 0, e.strength});
    d.applyLevel();
    // With false the text is computed for a skin that is not worn; the levels still have to be
    // applied first, since they strengthen the numbers.
    EXPECT_EQ(d.getSkinExplain(e.skin, false), e.text);
    // Equipped, the applied values give the same text.
    d.Skin(toInt(e.skin));
    // With true the text is taken from the applied values, so applySkin has to run before the
    // call.
    d.applySkin();
    EXPECT_EQ(d.getSkinExplain(e.skin, true), e.text);
}

// The percentages follow from base and level: the fireman at level 4 has 1.3 + 0.02 * 4 = 1.38,
// shown as 38%, and the goldman at level 4 has 3 + 0.2 * 4 = 3.8 seconds and 0.1 + 0.005 * 4 = 12%
// defence. Number formats differ by skin: the robotman shows two decimals and a trailing space,
// the presentman one decimal, others drop trailing zeros. The dragonman has an empty text.
INSTANTIATE_TEST_SUITE_P(
    Skins, SkinExplain,
    testing::Values(
        Explain{SkinKeyList::snowman, 0, "겨울에 만들어진 눈사람"},
        Explain{SkinKeyList::fireman, 0, "여름한정!\n공격력 30% 증가"},
        Explain{SkinKeyList::fireman, 4, "여름한정!\n공격력 38% 증가"},
        Explain{SkinKeyList::grassman, 0, "봄 한정!\n체력재생량 50% 증가"},
        Explain{SkinKeyList::rockman, 0, "눈 대신 돌을 던진다.\n체력 30% 증가"},
        Explain{SkinKeyList::citrusman, 0, "눈 대신 귤을 던진다."},
        Explain{SkinKeyList::bulbman, 0, "머리의 전구로 밤을 밝힌다."},
        Explain{SkinKeyList::wildman, 0, "잃은 체력 1%당 공격력 1% 증가"},
        Explain{SkinKeyList::wildman, 4, "잃은 체력 1%당 공격력 1.4% 증가"},
        // 1 + 0.1 x 9 is 1.9000001 in float: the text keeps a float's seven significant digits.
        Explain{SkinKeyList::wildman, 9, "잃은 체력 1%당 공격력 1.9% 증가"},
        Explain{SkinKeyList::wildman, 10, "잃은 체력 1%당 공격력 2% 증가"},
        Explain{SkinKeyList::mineman, 0, "지뢰 개수 +2\n지뢰 공격력 1.5% 증가"},
        Explain{SkinKeyList::robotman, 0, "늪지 무효\n추가 방어 10.00% "},
        Explain{SkinKeyList::robotman, 1, "늪지 무효\n추가 방어 10.50% "},
        Explain{SkinKeyList::icecreamman, 0,
                "눈덩이가 빙결 적용\n블리자드, 아이스에이지 발동시 체력 10% 회복"},
        Explain{SkinKeyList::goldman, 0, "30초에 한번씩 3초간 무적\n방어력 10% 증가"},
        Explain{SkinKeyList::goldman, 4, "30초에 한번씩 3.8초간 무적\n방어력 12% 증가"},
        Explain{SkinKeyList::angelman, 0,
                "눈사람이 죽을때 최대체력의 50%로 부활\n(유적과 버프 상실)\n이동속도 10% 증가"},
        Explain{SkinKeyList::squareman, 0, "네모난 눈을 던진다.\n30% 확률로 50%의 추가데미지를 준다."},
        Explain{SkinKeyList::squareman, 1, "네모난 눈을 던진다.\n30% 확률로 52.5%의 추가데미지를 준다."},
        Explain{SkinKeyList::spiderman, 0,
                "추가로 달린 다리로 더 많은 눈덩이를 던진다.\n눈덩이 공격력 10% 증가"},
        Explain{SkinKeyList::vampireman, 0, "눈덩이로 준 피해의 3%만큼 체력을 회복한다.\n공격력 10% 증가"},
        Explain{SkinKeyList::heroman, 0,
                "용사의 검을 찾으면 일시적으로 공격력/방어력이 2배가 된다.\n체력 10% 증가/공격력 10% "
                "증가/방어력 5% 증가"},
        Explain{SkinKeyList::santaman, 0,
                "넌 선물 1개! 난 선물 3개!\n선물 먹으면 체력 5% 회복\n낮은 확률로 공격력 or 방어력 증가"},
        Explain{SkinKeyList::presentman, 0, "눈 대신 선물 받아라!\n겨울한정!\n코인획득량 20.0% 증가"},
        Explain{SkinKeyList::presentman, 3, "눈 대신 선물 받아라!\n겨울한정!\n코인획득량 23.0% 증가"},
        Explain{SkinKeyList::dragonman, 0, ""}));

// A skin number beyond the table (a record from a newer version, a bad cast) has no text and no
// shares; reading its row must not stop the game.
TEST_F(Profile, ASkinBeyondTheTableHasNoTextAndNoShares) {
    UserGameData d;
    // max is the first number past the skins, 40 lies further out, and -1 checks the lower bound.
    for (const int skin : {toInt(SkinKeyList::max), 40, -1}) {
        const auto k = static_cast<SkinKeyList>(skin);
        EXPECT_EQ(d.getSkinExplain(k, false), "") << skin;
        EXPECT_EQ(d.getSkinExplain(k, true), "") << skin;
        UserGameData::FvalArray f;
        UserGameData::IvalArray i;
        UserGameData::StatArray s;
        f.fill(9);
        i.fill(9);
        s.fill(9);
        d.getSkinInfo(k, f, i, s);
        // The arrays must be zeroed even though there is no row to read; otherwise the caller
        // would go on with the 9s or with an earlier skin's shares.
        EXPECT_EQ(f, UserGameData::FvalArray{}) << skin;
        EXPECT_EQ(i, UserGameData::IvalArray{}) << skin;
        EXPECT_EQ(s, UserGameData::StatArray{}) << skin;
    }
}

TEST_F(Profile, RecordsKeepTheSkinAndANewSeasonClearsOnlyTheSeasons) {
    UserGameData d;
    d.Skin(7);
    // Setting a record also stores the skin worn at that moment, here 7, so the skin has to be set
    // first.
    d.setNewSeasonRecord(300);
    d.setNewAllRecord(500);
    EXPECT_EQ(d.SeasonTimeRecord(), 300);
    EXPECT_EQ(d.RecordSeasonSkin(), 7);
    EXPECT_EQ(d.RecordAllSkin(), 7);
    d.whenRecordNewSeason("S7");
    EXPECT_EQ(d.SeasonTimeRecord(), 0);
    // The season's skin returns to 1, its value in a new profile, and the season key takes the new
    // name.
    EXPECT_EQ(d.RecordSeasonSkin(), 1);
    EXPECT_EQ(d.NowSeasonRankKey(), "S7");
    EXPECT_EQ(d.AllTimeRecord(), 500);
}

TEST_F(Profile, LastSaveIsKeptWhileOffline) {
    UserGameData d;
    d.LastSave(10);
    bool online = false;
    // The check is called at each LastSave and captures online by reference, so changing the
    // variable below switches the profile between offline and online. Before this line no check
    // was set and the value 10 was accepted.
    d.setNetworkCheck([&online] { return online; });
    // Offline the new value is dropped, not kept for later: only the next call made online changes
    // it.
    d.LastSave(20);
    EXPECT_EQ(d.LastSave(), 10);
    online = true;
    d.LastSave(30);
    EXPECT_EQ(d.LastSave(), 30);
}

TEST_F(Profile, RankDataIsVersionThenSkin) {
    UserGameData d;
    const std::string text = d.getRankData(4);
    // Only the start and the end of the text are checked, so the test does not depend on the
    // version number in between.
    EXPECT_EQ(text.rfind(R"({"_version":")", 0), 0u) << text;
    EXPECT_NE(text.find(R"(","_skin":4})"), std::string::npos) << text;
}

struct TimeText {
    float t;
    bool twoLine;
    const char* text;
};

// Needs no table fixture: the function is static and works from the given seconds alone.
class LifeTime : public testing::TestWithParam<TimeText> {};

TEST_P(LifeTime, ReadsTheInRunCalendar) {
    EXPECT_EQ(UserGameData::getLifeTime(GetParam().t, GetParam().twoLine), GetParam().text);
}

// A day lasts 120 seconds, a season three days (360) and a year four seasons (1440). 4275 is 2
// years (2880), 3 seasons (1080), two full days (240), hence the third day, and 75 seconds.
// Exactly 60 seconds left over still reads as 60 seconds, as 1500 shows; minutes start above that,
// as with 60.5. Fractions are cut, so 59.9 gives 59. The two-line form breaks after the day.
INSTANTIATE_TEST_SUITE_P(Times, LifeTime,
                         testing::Values(TimeText{1500, false, "1년 60초"},
                                         TimeText{250, true, "셋째날 \n10초"}, TimeText{0, false, "0초"},
                                         TimeText{59.9f, false, "59초"}, TimeText{60.5f, false, "1분 0초"},
                                         TimeText{130, true, "둘째날 \n10초"},
                                         TimeText{4275, false, "2년 3계절 셋째날 1분 15초"}));

class TimeRecord : public testing::TestWithParam<std::pair<int, const char*>> {};

TEST_P(TimeRecord, NamesYearSeasonAndDay) {
    EXPECT_EQ(UserGameData::getTimeRecordToString(GetParam().first), GetParam().second);
}

// Uses the same calendar but names the season and leaves out the seconds. 480 is one season (360)
// plus one day, so the second day of summer; 1560 is a year (1440) plus one day. The first day has
// no name, so 100 gives the season with its trailing space, and 120 is already the second day.
INSTANTIATE_TEST_SUITE_P(Goals, TimeRecord,
                         testing::Values(std::pair{480, "여름 둘째날"}, std::pair{100, "봄 "},
                                         std::pair{120, "봄 둘째날"}, std::pair{1200, "겨울 둘째날"},
                                         std::pair{1560, "1년 봄 둘째날"}, std::pair{1680, "1년 봄 셋째날"}));

TEST(ContextRecord, SetProductFillsTheRestAndChains) {
    Context c("key-1", "store");
    // The call returns the object itself, not a copy, so calls can be chained; the address check
    // below proves it. The id and place given to the constructor stay as they were, and the last
    // argument ends up in AP.
    Context& same = c.setProduct("광고 제거", 1, 2, 3);
    EXPECT_EQ(&same, &c);
    EXPECT_EQ(c.Id, "key-1");
    EXPECT_EQ(c.Where, "store");
    EXPECT_EQ(c.Product, "광고 제거");
    EXPECT_EQ(c.AP, 3);
}

} // namespace
} // namespace pellora
