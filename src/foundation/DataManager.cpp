// DataManager: loading and checking the tables, typed cell reads, and the catalogs.
#include "foundation/DataManager.h"

#include "platform/Log.h"
#include "platform/ReadFaults.h"
#include "platform/Resources.h"

#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

namespace pellora {

namespace {

// One slot per table, indexed by the enumerator's value; `max` is the count and has no slot. An
// empty slot means not loaded. The static is built on the first call, so its use does not hang on
// initialization order across files.
std::array<std::optional<CsvTable>, static_cast<std::size_t>(DataTable::max)>& tables() {
    static std::array<std::optional<CsvTable>, static_cast<std::size_t>(DataTable::max)> t;
    return t;
}

std::string_view tableName(DataTable table) {
    return EnumHelper::EnumToString(table);
}

// Names of an enumeration's members, without a trailing `max` count.
template <typename E> std::vector<std::string> namesWithoutMax() {
    auto names = EnumHelper::EnumsToString<E>();
    if (!names.empty() && names.back() == "max") names.pop_back();
    return names;
}

// What checkTable requires a table to contain; rows or columns beyond these are allowed.
struct Expected {
    std::vector<std::string> rows;
    std::vector<std::string> columns;
};

// The row keys and column names the game reads from each table.
Expected expectedOf(DataTable table) {
    switch (table) {
    case DataTable::status:
        return {EnumHelper::EnumsToString<statusKeyList>(), namesWithoutMax<StatusData>()};
    case DataTable::skill: {
        // Skill rows are keyed by number, "0" up to one below max, not by the member's name.
        Expected e{{}, namesWithoutMax<SkillValData>()};
        for (int i = 0; i < toInt(SkillKeyList::max); ++i)
            e.rows.push_back(std::to_string(i));
        return e;
    }
    case DataTable::skin:
        return {namesWithoutMax<SkinKeyList>(), namesWithoutMax<SkinValData>()};
    case DataTable::monster:
        return {namesWithoutMax<Mob>(), namesWithoutMax<MonsterData>()};
    case DataTable::boss:
        return {namesWithoutMax<Boss>(), namesWithoutMax<BossValData>()};
    case DataTable::enproj:
        return {namesWithoutMax<EnShot>(), namesWithoutMax<EnProjValData>()};
    case DataTable::quest:
        return {EnumHelper::EnumsToString<Quest>(), EnumHelper::EnumsToString<QuestValData>()};
    case DataTable::product:
        return {EnumHelper::EnumsToString<productKeyList>(), EnumHelper::EnumsToString<productValData>()};
    case DataTable::max:
        break;
    }
    return {};
}

// What a cell must hold for the game to read it: the checks run at load, so a damaged cell is named
// at start-up instead of stopping a routine in the middle of a run.
enum class CellType { integer, number, truth, skinFvalue, skinIvalue, skillNote };

struct TypedColumn {
    std::string column;
    CellType type;
};

// Taking members rather than text keeps the names spelled as the enumeration has them, the same
// source expectedOf draws on.
template <typename E>
void addColumns(std::vector<TypedColumn>& out, CellType type, std::initializer_list<E> columns) {
    for (E c : columns)
        out.push_back({std::string(EnumHelper::EnumToString(c)), type});
}

// The typed columns of each table, as the game reads them (GetTable<int>, <float>, <bool> and the
// enumerations the skin and skill readers parse); text columns need no check.
std::vector<TypedColumn> typedColumnsOf(DataTable table) {
    using T = CellType;
    std::vector<TypedColumn> out;
    switch (table) {
    case DataTable::status:
        for (const auto& name : namesWithoutMax<StatusData>())
            out.push_back({name, T::integer});
        break;
    case DataTable::skill:
        addColumns(out, T::integer,
                   {SkillValData::max_level, SkillValData::att_increase, SkillValData::delay_reduce,
                    SkillValData::keep_increase, SkillValData::size_increase, SkillValData::count,
                    SkillValData::count_increase});
        addColumns(out, T::number,
                   {SkillValData::val, SkillValData::att, SkillValData::delay, SkillValData::keep,
                    SkillValData::range});
        addColumns(out, T::skillNote, {SkillValData::note});
        break;
    case DataTable::skin:
        // Covers the columns by enumerator value from d_hp to ex_coin inclusive, so a member
        // placed between them is checked as a number too.
        for (int i = toInt(SkinValData::d_hp); i <= toInt(SkinValData::ex_coin); ++i)
            addColumns(out, T::number, {static_cast<SkinValData>(i)});
        addColumns(out, T::number, {SkinValData::Fval0, SkinValData::Fval1});
        addColumns(out, T::integer, {SkinValData::Ival, SkinValData::price});
        addColumns(out, T::truth, {SkinValData::enable});
        addColumns(out, T::skinFvalue, {SkinValData::typeF});
        addColumns(out, T::skinIvalue, {SkinValData::typeI});
        break;
    case DataTable::monster:
        addColumns(out, T::integer, {MonsterData::hp, MonsterData::att, MonsterData::def});
        addColumns(out, T::number,
                   {MonsterData::attspeed, MonsterData::speed, MonsterData::patt, MonsterData::pspeed,
                    MonsterData::appear_term});
        break;
    case DataTable::boss:
        addColumns(out, T::integer, {BossValData::hp, BossValData::att, BossValData::def});
        addColumns(out, T::number,
                   {BossValData::speed, BossValData::skill0, BossValData::skill1, BossValData::coin});
        break;
    case DataTable::enproj:
        addColumns(out, T::number, {EnProjValData::speed, EnProjValData::att});
        break;
    case DataTable::quest:
        addColumns(out, T::integer, {QuestValData::reward, QuestValData::val});
        break;
    case DataTable::product:
        addColumns(out, T::integer,
                   {productValData::price, productValData::rate, productValData::gem, productValData::ap,
                    productValData::coin, productValData::addgem, productValData::addap,
                    productValData::addcoin});
        addColumns(out, T::truth,
                   {productValData::disposable, productValData::removead, productValData::bonus});
        break;
    case DataTable::max:
        break;
    }
    return out;
}

// Binary mode hands the line ends to the parser unchanged. An empty file gives an empty string
// rather than nullopt, and CsvTable::parse then rejects it for having no header row.
std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Strips spaces and tabs at both ends only; the result views the caller's text and must not
// outlive it.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Must accept exactly what parseInt accepts, or a cell could pass at load and throw when read.
// from_chars has to consume the whole cell: 12.5 stops at the point and fails, as do a leading
// plus and a value too large for int.
bool isInteger(std::string_view v) {
    int out = 0;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
    return !v.empty() && ec == std::errc{} && end == v.data() + v.size();
}

// The counterpart of parseFloat. from_chars also reads inf and nan, which isfinite turns away; 1e3
// and -0.5 pass.
bool isNumber(std::string_view v) {
    float out = 0;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
    return !v.empty() && ec == std::errc{} && end == v.data() + v.size() && std::isfinite(out);
}

// The same eight spellings parseBool takes; a change to one list belongs in the other.
bool isTruth(std::string_view v) {
    return v == "true" || v == "TRUE" || v == "True" || v == "1" || v == "false" || v == "FALSE" ||
           v == "False" || v == "0";
}

// An enumeration member's name, or "n" (none); `max` counts are no members.
template <typename E> bool isMemberOrNone(std::string_view v) {
    E member{};
    // "max" may parse as a member, so the parsed value's name is compared to turn it away.
    return v == "n" ||
           (EnumHelper::tryParse<E>(std::string(v), member) && EnumHelper::EnumToString(member) != "max");
}

// Why `text` does not fit `type`; empty when it does.
std::string cellFault(CellType type, const std::string& text) {
    // Checks run on the trimmed cell, as the readers do; the message quotes the cell untrimmed so
    // stray blanks show.
    const std::string_view v = trimmed(text);
    switch (type) {
    case CellType::integer:
        return isInteger(v) ? "" : "\"" + text + "\" is not an integer";
    case CellType::number:
        return isNumber(v) ? "" : "\"" + text + "\" is not a number";
    case CellType::truth:
        return isTruth(v) ? "" : "\"" + text + "\" is not true or false";
    case CellType::skinFvalue:
        return isMemberOrNone<skinFvalue>(v) ? "" : "\"" + text + "\" is no skin effect";
    case CellType::skinIvalue:
        return isMemberOrNone<skinIvalue>(v) ? "" : "\"" + text + "\" is no skin item";
    case CellType::skillNote: {
        skillNote note{};
        // Unlike the two skin types, "n" gets no exception here.
        return EnumHelper::tryParse<skillNote>(std::string(v), note) ? ""
                                                                     : "\"" + text + "\" is no skill note";
    }
    }
    return {};
}

// Maps each member in [from, to] that is not in `skip` to a reference whose path is the prefix
// plus the member's name, so templates must carry the enumerator names. Nothing is loaded or
// looked up here; a path without a template shows only when PrefabRef::exists is asked.
template <typename E, typename Map>
void addPrefabs(Map& map, std::string_view prefix, int from, int to, std::initializer_list<int> skip = {}) {
    for (int i = from; i <= to; ++i) {
        if (std::find(skip.begin(), skip.end(), i) != skip.end()) continue;
        const E member = static_cast<E>(i);
        map[member] = PrefabRef{std::string(prefix) + std::string(EnumHelper::EnumToString(member))};
    }
}

// Every sprite of `folder` whose name equals a member in [from, to]; other sprites are ignored.
template <typename E, typename Map> void addSprites(Map& map, const std::string& folder, int from, int to) {
    for (const Sprite& sprite : Resources::LoadAllSprites(folder)) {
        if (!sprite) continue;
        E member{};
        if (!EnumHelper::tryParse<E>(sprite->name, member)) continue;
        if (toInt(member) < from || toInt(member) > to) continue;
        // If two sprites share a name, the later one in the folder's list stays.
        map[member] = sprite;
    }
}

} // namespace

// ---- Catalog entries ------------------------------------------------------------------------

bool PrefabRef::exists() const {
    return Resources::hasTemplate(path);
}

GameObject* PrefabRef::Instantiate(GameObject* parent) const {
    // A missing template gives nullptr, which the caller has to handle.
    if (!exists()) return nullptr;
    return Resources::Instantiate(path, parent);
}

// ---- Tables ---------------------------------------------------------------------------------

bool DataManager::LoadTableData() {
    return LoadTableData(Resources::dataDir() + "/tables");
}

// Takes each table through three gates: read, parse, checkTable. A fault is reported and the loop
// goes on, so one run reaches all eight tables; one fault anywhere makes the result false.
bool DataManager::LoadTableData(const std::string& tablesFolder) {
    // The order of the requests is the game's own; only the slots matter.
    static constexpr std::array order{DataTable::skill, DataTable::monster, DataTable::status,
                                      DataTable::boss,  DataTable::skin,    DataTable::enproj,
                                      DataTable::quest, DataTable::product};
    bool ok = true;
    for (DataTable table : order) {
        const std::string name(tableName(table));
        const std::string file = tablesFolder + "/" + name + ".csv";
        const auto fault = [&](const std::string& what) {
            ReadFaults::report("data table " + file + ": " + what);
            ok = false;
        };
        const auto text = readFile(file);
        if (!text) {
            fault("cannot be read");
            continue;
        }
        std::string error;
        auto parsed = CsvTable::parse(name, *text, &error);
        if (!parsed) {
            fault(error);
            continue;
        }
        const auto faults = checkTable(table, *parsed);
        for (const auto& why : faults)
            fault(why);
        // A faulty table is not stored: its slot keeps what it held before, which is nothing on a
        // first load. Good tables are stored even when another fails, so a false result does not
        // mean nothing was loaded.
        if (faults.empty()) tables()[static_cast<std::size_t>(table)] = std::move(*parsed);
    }
    return ok;
}

// Collects the faults instead of stopping at the first. Missing rows and columns come first, then
// the text of each typed cell in all rows the file has, including rows the game does not expect.
std::vector<std::string> DataManager::checkTable(DataTable table, const CsvTable& data) {
    std::vector<std::string> faults;
    const Expected expected = expectedOf(table);
    for (const auto& row : expected.rows)
        if (!data.hasRow(row)) faults.push_back("row \"" + row + "\" is missing");
    for (const auto& column : expected.columns)
        if (!data.hasColumn(column)) faults.push_back("column \"" + column + "\" is missing");
    for (const TypedColumn& typed : typedColumnsOf(table)) {
        // Already listed as missing above; going on would dereference the null that cell() gives
        // for an unknown column.
        if (!data.hasColumn(typed.column)) continue;
        for (const auto& row : data.rowKeys()) {
            const std::string why = cellFault(typed.type, *data.cell(row, typed.column));
            if (!why.empty())
                faults.push_back("row \"" + row + "\", column \"" + typed.column + "\": " + why);
        }
    }
    return faults;
}

// Stores the table without running checkTable, so bad cells surface only as a DataTableError on
// reading. at() throws std::out_of_range for `max`.
void DataManager::setTable(DataTable table, CsvTable data) {
    tables().at(static_cast<std::size_t>(table)) = std::move(data);
}

bool DataManager::isLoaded(DataTable table) {
    // Qualified because the parameter hides the member function of the same name.
    return DataManager::table(table) != nullptr;
}

const CsvTable* DataManager::table(DataTable table) {
    const auto i = static_cast<std::size_t>(table);
    // The range check comes first, so `max` answers nullptr instead of indexing past the slots.
    if (i >= tables().size() || !tables()[i]) return nullptr;
    return &*tables()[i];
}

// Pointers from table() and text references from cellText do not survive this.
void DataManager::clear() {
    for (auto& t : tables())
        t.reset();
    catalogs() = Catalogs{};
}

// Does not return: cellText and parseBool end on a call to it with no return after. Here `key` is
// the row's key and `row` the column's name, as in the readers below.
void DataManager::fail(DataTable table, std::string_view key, std::string_view row, std::string_view why) {
    throw DataTableError("data table \"" + std::string(tableName(table)) + "\", row \"" + std::string(key) +
                         "\", column \"" + std::string(row) + "\": " + std::string(why));
}

// The returned reference points into the loaded table and holds until that table is replaced or
// cleared.
const std::string& DataManager::cellText(DataTable table, std::string_view key, std::string_view row) {
    const CsvTable* t = DataManager::table(table);
    if (!t) fail(table, key, row, "the table is not loaded");
    if (const std::string* s = t->cell(key, row)) return *s;
    // cell() gives nullptr for either miss, so hasRow tells which of the two names was wrong.
    if (!t->hasRow(key)) fail(table, key, row, "no such row");
    fail(table, key, row, "no such column");
}

// Blanks round the number are dropped, so " 12 " reads as 12, while an empty cell throws: there is
// no default.
int DataManager::parseInt(DataTable table, std::string_view key, std::string_view row, const std::string& s) {
    const std::string_view v = trimmed(s);
    int out = 0;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
    if (v.empty() || ec != std::errc{} || end != v.data() + v.size())
        fail(table, key, row, "\"" + s + "\" is not an integer");
    return out;
}

float DataManager::parseFloat(DataTable table, std::string_view key, std::string_view row,
                              const std::string& s) {
    const std::string_view v = trimmed(s);
    float out = 0;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
    if (v.empty() || ec != std::errc{} || end != v.data() + v.size() || !std::isfinite(out))
        fail(table, key, row, "\"" + s + "\" is not a number");
    return out;
}

bool DataManager::parseBool(DataTable table, std::string_view key, std::string_view row,
                            const std::string& s) {
    const std::string_view v = trimmed(s);
    if (v == "true" || v == "TRUE" || v == "True" || v == "1") return true;
    if (v == "false" || v == "FALSE" || v == "False" || v == "0") return false;
    fail(table, key, row, "\"" + s + "\" is not true or false");
}

// Empty text and "n" both mean no picture and give an empty Sprite without a load; other text goes
// to Resources, trimmed, as the path.
Sprite DataManager::parseSprite(const std::string& s) {
    const std::string_view v = trimmed(s);
    if (v.empty() || v == "n") return {};
    return Resources::LoadSprite(std::string(v));
}

// ---- Catalogs -------------------------------------------------------------------------------

DataManager::Catalogs& DataManager::catalogs() {
    // Shared by the whole process; loadCatalogs and clear replace it whole.
    static Catalogs c;
    return c;
}

void DataManager::loadCatalogs() {
    // Built aside and moved in at the end, so entries of an earlier load are gone and an exception
    // midway leaves the old catalogs in place.
    Catalogs c;
    // The bounds are enumerator values, both included: a member added between them joins the
    // catalog and needs a template under its own name.
    addPrefabs<Mob>(c.mob, "prefabs/enemy/mop/", toInt(Mob::mob_fire), toInt(Mob::mob_mam));
    addPrefabs<Boss>(c.boss, "prefabs/enemy/boss/", toInt(Boss::boss_butterfly), toInt(Boss::boss_bear));
    addPrefabs<mapObstacle>(c.obstacle, "prefabs/obstacle/", toInt(mapObstacle::bosszone),
                            toInt(mapObstacle::ruin1));
    // The four skills the player's own objects draw have no template; snowbomb has one.
    addPrefabs<SkillKeyList>(c.shot, "prefabs/skill/playerSkill/", toInt(SkillKeyList::snowball),
                             toInt(SkillKeyList::present),
                             {toInt(SkillKeyList::icetornado), toInt(SkillKeyList::iceage),
                              toInt(SkillKeyList::blizzard), toInt(SkillKeyList::iceshield)});
    addPrefabs<EnShot>(c.enProj, "prefabs/skill/enemySkill/", toInt(EnShot::fireball),
                       toInt(EnShot::bear_shot));
    // Unlike the prefab entries, sprites are loaded here and now, and a member without a matching
    // sprite gets no entry.
    addSprites<StatusData>(c.statusIcon, "sprite/statIcons", toInt(StatusData::hp), toInt(StatusData::skin));
    addSprites<SkillKeyList>(c.skillIcon, "sprite/skills", toInt(SkillKeyList::hp), toInt(SkillKeyList::pet));
    addSprites<SkinKeyList>(c.skin, "sprite/snowmans", toInt(SkinKeyList::snowman),
                            toInt(SkinKeyList::dragonman));
    catalogs() = std::move(c);
}

} // namespace pellora
