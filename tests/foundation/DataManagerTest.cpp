// DataManager: typed reads of the shipped tables, clear errors for wrong reads, and the catalogs.
#include "TableFixture.h"

#include "foundation/EnumHelper.h"
#include "platform/Log.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace pellora {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

// Every column the game reads, read with the type its reader uses.
TEST_F(ShippedTables, EveryCellTheGameReadsHasAValueOfItsType) {
    // StatusData::max is only the count and is skipped. The inner loop keeps statusKeyList's max,
    // because the status table has a row of that name. The checks are EXPECTs, so one run reports
    // every bad cell and does not stop at the first.
    for (auto s : EnumHelper::getEnumType<StatusData>()) {
        if (s == StatusData::max) continue;
        for (auto k : EnumHelper::getEnumType<statusKeyList>())
            EXPECT_NO_THROW(DataManager::GetTable<int>(DataTable::status, k, s));
    }
    using V = SkillValData;
    for (int i = 0; i < toInt(SkillKeyList::max); ++i) {
        const auto k = static_cast<SkillKeyList>(i);
        EXPECT_GT(DataManager::GetSkill<int>(k, V::max_level), 0) << i;
        for (V c : {V::skill, V::explain, V::information, V::note}) {
            EXPECT_FALSE(DataManager::GetSkill<std::string>(k, c).empty()) << i;
        }
        // Zero is a legal value in these columns, so the test asks only that the cell reads as its
        // type.
        for (V c : {V::val, V::att, V::delay, V::keep, V::range})
            EXPECT_NO_THROW(DataManager::GetSkill<float>(k, c));
        for (V c : {V::count, V::att_increase, V::size_increase, V::delay_reduce, V::keep_increase,
                    V::count_increase})
            EXPECT_NO_THROW(DataManager::GetSkill<int>(k, c));
        skillNote note{};
        EXPECT_TRUE(EnumHelper::tryParse(DataManager::GetSkill<std::string>(k, V::note), note)) << i;
        // Skills ahead of snowball in the enumeration may have a delay of 0; from snowball on it
        // must be positive.
        if (i >= toInt(SkillKeyList::snowball)) {
            EXPECT_GT(DataManager::GetSkill<float>(k, V::delay), 0.0f) << i;
        }
    }
    for (int i = 0; i < toInt(SkinKeyList::max); ++i) {
        const auto k = static_cast<SkinKeyList>(i);
        using S = SkinValData;
        EXPECT_NO_THROW(DataManager::GetTable<bool>(DataTable::skin, k, S::enable));
        EXPECT_NO_THROW(DataManager::GetTable<int>(DataTable::skin, k, S::price));
        EXPECT_NO_THROW(DataManager::GetTable<int>(DataTable::skin, k, S::Ival));
        // Walks the columns by number, so it relies on the members from d_hp to ex_coin being
        // consecutive. A column inserted between them is read as a float too.
        for (int c = toInt(S::d_hp); c <= toInt(S::ex_coin); ++c)
            EXPECT_NO_THROW(DataManager::GetTable<float>(DataTable::skin, k, static_cast<S>(c)));
        // Every named trait parses: "n" or a member of its enumeration.
        const auto parses = [&]<typename E>(S column, E) {
            // The second parameter only carries the enumeration type; its value is not used.
            const auto text = DataManager::GetTable<std::string>(DataTable::skin, k, column);
            E e{};
            // "n" is accepted before tryParse is asked, since it is no member name. The message
            // gives the skin and the text, because the same lambda serves five columns.
            EXPECT_TRUE(text == "n" || EnumHelper::tryParse(text, e))
                << EnumHelper::EnumToString(k) << " " << text;
        };
        parses(S::season, season{});
        parses(S::typeB, skinBvalue{});
        parses(S::typeF, skinFvalue{});
        parses(S::typeI, skinIvalue{});
        parses(S::snowball, snowballType{});
    }
    for (auto m : EnumHelper::getEnumType<Mob>()) {
        if (m == Mob::max) continue;
        for (auto c : {MonsterData::hp, MonsterData::att, MonsterData::def})
            EXPECT_NO_THROW(DataManager::GetTable<int>(DataTable::monster, m, c));
        // Stricter than a clean read: these must be above zero. With an appear_term of 0, for
        // instance, chkTime would find a spawn due as soon as any time had passed.
        for (auto c : {MonsterData::speed, MonsterData::patt, MonsterData::pspeed, MonsterData::appear_term})
            EXPECT_GT(DataManager::GetTable<float>(DataTable::monster, m, c), 0.0f);
    }
    for (auto b : EnumHelper::getEnumType<Boss>()) {
        if (b == Boss::max) continue;
        for (auto c : {BossValData::hp, BossValData::att, BossValData::def})
            EXPECT_NO_THROW(DataManager::GetTable<int>(DataTable::boss, b, c));
        for (auto c : {BossValData::speed, BossValData::skill0, BossValData::skill1, BossValData::coin})
            EXPECT_NO_THROW(DataManager::GetTable<float>(DataTable::boss, b, c));
    }
    for (auto e : EnumHelper::getEnumType<EnShot>()) {
        if (e == EnShot::max) continue;
        EXPECT_GT(DataManager::GetTable<float>(DataTable::enproj, e, EnProjValData::speed), 0.0f);
        EXPECT_NO_THROW(DataManager::GetTable<float>(DataTable::enproj, e, EnProjValData::att));
    }
    // Quest has no max member to skip: rein, number 7, is the last of its eight.
    for (auto q : EnumHelper::getEnumType<Quest>())
        EXPECT_GT(DataManager::GetTable<int>(DataTable::quest, q, QuestValData::val), 0);
    using P = productValData;
    for (auto p : EnumHelper::getEnumType<productKeyList>()) {
        EXPECT_FALSE(DataManager::GetTable<std::string>(DataTable::product, p, P::name).empty());
        for (auto c : {P::price, P::gem, P::ap, P::coin, P::addgem, P::addap, P::addcoin})
            EXPECT_NO_THROW(DataManager::GetTable<int>(DataTable::product, p, c));
        EXPECT_NO_THROW(DataManager::GetTable<Sprite>(DataTable::product, p, P::image));
    }
}

TEST_F(ShippedTables, PacksGiveWhatTheStorePromises) {
    using P = productValData;
    // Reads as int, the type in which the amounts are compared below.
    const auto cell = [](productKeyList k, P c) {
        return DataManager::GetTable<int>(DataTable::product, k, c);
    };
    // In place of the remove-ads part already owned, and in place of the skin already owned.
    EXPECT_EQ(cell(productKeyList::startpack, P::addcoin), 4000);
    EXPECT_EQ(cell(productKeyList::startpack, P::addgem), 40);
    EXPECT_EQ(cell(productKeyList::startpack, P::addap), 4);
    EXPECT_EQ(cell(productKeyList::wildskinpack, P::addcoin), 25000);
    EXPECT_EQ(cell(productKeyList::wildskinpack, P::addgem), 250);
}

// The ap price of the next level: cost x (level / costTerm + 1), a costTerm of 0 counting no steps.
int upgradePrice(int cost, int costTerm, int level) {
    // The zero test comes first because an integer division by 0 is undefined. The division drops
    // the remainder: cost 10, term 5, level 7 gives 7 / 5 = 1, so 10 x 2 = 20.
    return costTerm == 0 ? cost : cost * (level / costTerm + 1);
}

TEST(StatusPrice, StepsEveryCostTermLevels) {
    // Two columns for the two branches: hp costs 10 with a step every 5 levels, att costs 5 with a
    // term of 0. The parse result is dereferenced at once, so this text has to stay well formed.
    CsvTable t = *CsvTable::parse("status", "key,hp,att\norigin,0,0\naddition,1,1\nadditrate,1,1\ncost,10,5\n"
                                            "costTerm,5,0\nmax,-1,-1\n");
    DataManager::setTable(DataTable::status, t);
    const int cost = DataManager::GetTable<int>(DataTable::status, "cost", "hp");
    const int term = DataManager::GetTable<int>(DataTable::status, "costTerm", "hp");
    // Indexed by level: 10 for levels 0 to 4, 20 for 5 to 9, 30 at level 10. The step falls on the
    // multiple of 5 itself, not on the level after it.
    const int expected[] = {10, 10, 10, 10, 10, 20, 20, 20, 20, 20, 30};
    for (int level = 0; level <= 10; ++level)
        EXPECT_EQ(upgradePrice(cost, term, level), expected[level]) << level;
    // Level 40 would be many steps up under any small term; with 0 the price stays 5.
    EXPECT_EQ(upgradePrice(5, DataManager::GetTable<int>(DataTable::status, "costTerm", "att"), 40), 5);
    // The tables are static and would otherwise still be loaded for the next test.
    DataManager::clear();
}

// One faulty read: the row and column asked for, and the part of the message that tells this fault
// from the others.
struct BadRead {
    const char* key;
    const char* column;
    const char* problem;
};

class TableReadErrors : public testing::TestWithParam<BadRead> {
protected:
    void SetUp() override {
        // One row with a fault for each case: "12x" starts like a number but does not end as one,
        // att is left out, and name is text. The quoted comma must stay inside its cell, or the
        // row would have five cells under four headers.
        DataManager::setTable(
            DataTable::monster,
            *CsvTable::parse("monster", "key,hp,speed,name\nmob_fire,12x,fast,\"불, 꽃\"\n"));
    }
    void TearDown() override { DataManager::clear(); }
};

TEST_P(TableReadErrors, NameTheTableRowAndColumn) {
    const auto& p = GetParam();
    // Caught by hand because EXPECT_THROW would check the type only, and here the wording matters.
    try {
        DataManager::GetTable<int>(DataTable::monster, p.key, p.column);
        // Reached only if the read returned a value. An exception of another type is not caught
        // below and fails the test as well.
        FAIL() << "no error";
    } catch (const DataTableError& e) {
        EXPECT_THAT(e.what(), HasSubstr("\"monster\""));
        EXPECT_THAT(e.what(), HasSubstr(std::string("row \"") + p.key + "\""));
        EXPECT_THAT(e.what(), HasSubstr(std::string("column \"") + p.column + "\""));
        EXPECT_THAT(e.what(), HasSubstr(p.problem));
    }
}

// The first two ask for a row and a column that the table lacks; the last two find their cell and
// fail on its content.
INSTANTIATE_TEST_SUITE_P(Reads, TableReadErrors,
                         testing::Values(BadRead{"mob_ant", "hp", "no such row"},
                                         BadRead{"mob_fire", "att", "no such column"},
                                         BadRead{"mob_fire", "hp", "not an integer"},
                                         BadRead{"mob_fire", "name", "not an integer"}));

TEST(TableReads, MalformedFloatBoolAndUnloadedTablesAreErrors) {
    // Makes sure that the boss table is not loaded, which the next read depends on.
    DataManager::clear();
    EXPECT_THROW(DataManager::GetTable<int>(DataTable::boss, "boss_owl", "hp"), DataTableError);
    DataManager::setTable(
        DataTable::skin,
        *CsvTable::parse("skin", "key,Fval0,enable,skinname\nsnowman,1.5.2,yes,\"a \"\"b\"\"\"\n"));
    // "1.5.2" begins with a valid 1.5, so the whole cell has to be consumed, not just a leading
    // number.
    EXPECT_THROW(DataManager::GetTable<float>(DataTable::skin, "snowman", "Fval0"), DataTableError);
    // "yes" is not taken as a bool.
    EXPECT_THROW(DataManager::GetTable<bool>(DataTable::skin, "snowman", "enable"), DataTableError);
    // Inside a quoted cell two quotes stand for one, so the cell reads as a "b" with single quote
    // marks around the b.
    EXPECT_EQ(DataManager::GetTable<std::string>(DataTable::skin, "snowman", "skinname"), "a \"b\"");
    DataManager::clear();
}

struct CsvCase {
    const char* text;
    const char* errorPart;
};

class CsvMalformed : public testing::TestWithParam<CsvCase> {};

TEST_P(CsvMalformed, IsRefusedWithTheReason) {
    std::string error;
    // A refused text gives an empty result and puts the reason in the string. The pointer may be
    // left out, as the other calls here do.
    EXPECT_FALSE(CsvTable::parse("t", GetParam().text, &error));
    EXPECT_THAT(error, HasSubstr(GetParam().errorPart));
}

// "appears twice" covers both a repeated column and a repeated row key. The "cells" case has two
// cells under three headers. In the last case the key cell is empty, which is refused although an
// empty value cell is allowed.
INSTANTIATE_TEST_SUITE_P(Texts, CsvMalformed,
                         testing::Values(CsvCase{"", "no header"}, CsvCase{"key\n", "names no column"},
                                         CsvCase{"key,a,a\nr,1,2\n", "appears twice"},
                                         CsvCase{"key,a\nr,1\nr,2\n", "appears twice"},
                                         CsvCase{"key,a,b\nr,1\n", "cells"},
                                         CsvCase{"key,a\n\"r,1\n", "not closed"},
                                         CsvCase{"key,a\nr,1\"2\n", "quote inside"},
                                         CsvCase{"key,a\n,1\n", "no key"}));

TEST(CsvTable, ReadsBomCrlfQuotedBreaksAndBlankLines) {
    // The leading three bytes are the UTF-8 byte order mark; were they kept, the first header
    // would not read "key". A hex escape takes every hex digit that follows, so this literal works
    // because "k" is not one.
    const auto t = CsvTable::parse("t", "\xEF\xBB\xBFkey,a,b\r\nr1,\"x\ny\",2\r\n\r\nr2,,\"\"\r\n");
    ASSERT_TRUE(t);
    EXPECT_EQ(*t->cell("r1", "a"), "x\ny");
    // An empty cell is an empty text, whether it is written as nothing or as two quotes; null is
    // kept for a cell that does not exist.
    EXPECT_EQ(*t->cell("r2", "a"), "");
    // The blank line between the rows makes no row of its own.
    EXPECT_EQ(t->rowKeys().size(), 2u);
    EXPECT_EQ(t->cell("r3", "a"), nullptr);
}

TEST(LoadTableData, ReportsAMissingRowOrFile) {
    const fs::path dir = fs::temp_directory_path() / ("pellora_tables_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Starts from full copies of the shipped tables, so the two changes below are the only reasons
    // to fail.
    for (const auto& entry : fs::directory_iterator(fs::path(PELLORA_DEFAULT_DATA_DIR) / "tables"))
        fs::copy_file(entry.path(), dir / entry.path().filename(), fs::copy_options::overwrite_existing);
    // Drop the last quest row and the enproj file.
    {
        std::ifstream in(dir / "quest.csv");
        // The extra parentheses keep this from being read as a function declaration.
        std::string all((std::istreambuf_iterator<char>(in)), {});
        // The + 1 keeps the line break that ends the row before, so the shortened file still
        // closes its last row properly.
        all = all.substr(0, all.rfind("\nrein,") + 1);
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the tables are loaded.
        std::ofstream(dir / "quest.csv") << all;
    }
    fs::remove(dir / "enproj.csv");
    // Has to exist before the load, whose messages it collects.
    LogCapture log;
    EXPECT_FALSE(DataManager::LoadTableData(dir.string()));
    // Table and row must be named in the same line; two separate lines with one each would not do.
    EXPECT_TRUE(std::any_of(log.lines().begin(), log.lines().end(), [](const std::string& l) {
        return l.find("quest") != std::string::npos && l.find("row \"rein\"") != std::string::npos;
    }));
    // A table with a missing row is not kept in part. The skin table is still loaded, so one bad
    // table does not hold up the others.
    EXPECT_FALSE(DataManager::isLoaded(DataTable::quest));
    EXPECT_FALSE(DataManager::isLoaded(DataTable::enproj));
    EXPECT_TRUE(DataManager::isLoaded(DataTable::skin));
    DataManager::clear();
    fs::remove_all(dir);
}

// ---- Catalogs ----------------------------------------------------------------------------

class Catalogs : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("pellora_art_" + std::to_string(::getpid()));
        // Besides proper names the list has three traps: bogus is no member, max is the count, and
        // present is a skill without an icon. The tests below count on exactly these files.
        for (const char* f : {"sprite/skills/icicle", "sprite/skills/present", "sprite/skills/pet",
                              "sprite/skills/bogus", "sprite/statIcons/skin", "sprite/statIcons/hp",
                              "sprite/snowmans/dragonman", "sprite/snowmans/max"}) {
            const fs::path file = dir_ / "art" / (std::string(f) + ".svg");
            fs::create_directories(file.parent_path());
            std::ofstream(file) << R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"></svg>)";
        }
        // Cleared before the folder changes, so the test does not start with resources of the
        // shipped data.
        Resources::clear();
        Resources::setDataDir(dir_.string());
    }
    // Puts the shipped folder back, since the data folder is shared by all tests of the process.
    void TearDown() override {
        Resources::clear();
        Resources::setDataDir(PELLORA_DEFAULT_DATA_DIR);
        DataManager::clear();
        fs::remove_all(dir_);
    }
    fs::path dir_;
};

TEST_F(Catalogs, ShotTemplatesSkipTheFourSelfDrawnSkills) {
    DataManager::loadCatalogs();
    const auto& shots = DataManager::ShotFabs();
    // No templates are registered here and the art folder holds only sprites, so the counts come
    // from the enumerations: an entry is a path, whether or not anything stands behind it.
    EXPECT_EQ(shots.size(), 14u);
    for (auto k :
         {SkillKeyList::icetornado, SkillKeyList::iceage, SkillKeyList::blizzard, SkillKeyList::iceshield})
        EXPECT_FALSE(shots.contains(k)) << EnumHelper::EnumToString(k);
    ASSERT_TRUE(shots.contains(SkillKeyList::snowbomb));
    // A path is a fixed folder for the kind of object plus the member's name, so renaming a member
    // changes where its template is looked up.
    EXPECT_EQ(shots.at(SkillKeyList::snowbomb).path, "prefabs/skill/playerSkill/snowbomb");
    EXPECT_FALSE(shots.contains(SkillKeyList::spd));
    EXPECT_EQ(DataManager::MobFabs().size(), 13u);
    EXPECT_EQ(DataManager::MobFabs().at(Mob::mob_mam).path, "prefabs/enemy/mop/mob_mam");
    EXPECT_EQ(DataManager::BobFabs().at(Boss::boss_bear).path, "prefabs/enemy/boss/boss_bear");
    EXPECT_EQ(DataManager::ObstacleFabs().size(), 13u);
    EXPECT_EQ(DataManager::ObstacleFabs().at(mapObstacle::ruin1).path, "prefabs/obstacle/ruin1");
    EXPECT_EQ(DataManager::EnProjFabs().at(EnShot::bear_shot).path, "prefabs/skill/enemySkill/bear_shot");
}

TEST_F(Catalogs, TemplatesRegisteredLaterAreFoundAndMissingOnesGiveNothing) {
    DataManager::loadCatalogs();
    const PrefabRef& fire = DataManager::MobFabs().at(Mob::mob_fire);
    EXPECT_FALSE(fire.exists());
    // A missing template gives null and does not throw, so callers have to check.
    EXPECT_EQ(fire.Instantiate(), nullptr);
    // Registered after the catalogs were loaded, and seen through the reference taken earlier:
    // exists() looks the path up when it is asked. The stub builds nothing, as only its presence
    // is tested.
    Resources::registerTemplate(fire.path, [](GameObject*) -> GameObject* { return nullptr; });
    EXPECT_TRUE(fire.exists());
}

TEST_F(Catalogs, SpritesMatchMemberNamesWithinTheRangeOnly) {
    DataManager::loadCatalogs();
    const auto& skills = DataManager::Skillicon();
    EXPECT_EQ(skills.size(), 2u); // icicle and pet; present has no icon, bogus is no member
    EXPECT_TRUE(skills.contains(SkillKeyList::icicle));
    EXPECT_TRUE(skills.contains(SkillKeyList::pet));
    EXPECT_FALSE(skills.contains(SkillKeyList::present));
    EXPECT_EQ(skills.at(SkillKeyList::icicle)->name, "icicle");
    // Of the status files both names, skin and hp, are members.
    EXPECT_EQ(DataManager::Statusicon().size(), 2u);
    EXPECT_TRUE(DataManager::Statusicon().contains(StatusData::skin));
    EXPECT_EQ(DataManager::SkinSprite().size(), 1u); // "max" is the count, not a skin
    EXPECT_TRUE(DataManager::SkinSprite().contains(SkinKeyList::dragonman));
}

TEST(ShippedArt, EveryCatalogSpriteExists) {
    Resources::clear();
    Resources::setDataDir(PELLORA_DEFAULT_DATA_DIR);
    DataManager::loadCatalogs();
    EXPECT_EQ(DataManager::Statusicon().size(), 8u);
    // Of the 27 skills only present has no icon, which leaves 26.
    EXPECT_EQ(DataManager::Skillicon().size(), 26u);
    // SkinKeyList has 20 members with max, so 19 skins.
    EXPECT_EQ(DataManager::SkinSprite().size(), 19u);
    // A size above zero shows that the drawing was read, not merely that its file was found.
    for (const auto& [k, sprite] : DataManager::SkinSprite())
        EXPECT_GT(sprite->width, 0.0f);
    DataManager::clear();
}

} // namespace
} // namespace pellora
