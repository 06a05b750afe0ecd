// DataManager: the eight data tables and the catalogs of object templates and sprites.
//
// LoadTableData attaches the tables (data/tables/<name>.csv, one per DataTable member) once at start;
// GetTable<T> answers one cell read as int, float, bool, std::string or Sprite. loadCatalogs builds the
// eight catalogs keyed by enumeration. Everything is static and lives for the process, as the game
// expects; it is used from the main loop only.
//
// A row key or column name the table lacks, a table that is not loaded and a cell that does not parse
// as the asked type are programming errors: GetTable throws DataTableError whose text names the table,
// the row and the column. Nothing else here throws. Loading checks every row key and column name the
// game reads and the type of every cell it reads as a number, a truth value or an enumeration
// member, so a data file with a missing row or an `abc` in a numeric column fails at start, not in
// the middle of a run.
//
// Catalog entries of templates keep the template's resource path and resolve it when instantiated:
// templates are registered by the subsystems that build those objects, possibly after loadCatalogs,
// and a template that is still missing answers nothing to instantiate.
#pragma once

#include "foundation/CsvTable.h"
#include "foundation/EnumHelper.h"
#include "foundation/Enums.h"
#include "platform/Sprite.h"

#include <array>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace pellora {

class GameObject;

class DataTableError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// A catalog entry for an object template: its resource path, resolved through Resources on use.
struct PrefabRef {
    std::string path;
    // True when a template is registered under the path now.
    bool exists() const;
    // A new object from the template; nullptr while no template is registered.
    GameObject* Instantiate(GameObject* parent = nullptr) const;
};

class DataManager {
public:
    // Reads the eight tables from `Resources::dataDir()`/tables. False when a file is missing or
    // malformed, lacks a row or column the game reads or holds a cell of the wrong type; each fault
    // is reported to ReadFaults naming the file, the row and column and the problem. The tables that
    // loaded whole stay; a damaged table is not installed.
    static bool LoadTableData();
    // The same from another folder (tests, tools).
    static bool LoadTableData(const std::string& tablesFolder);
    // What keeps `data` from serving as `table`: each missing row or column and each cell of the
    // wrong type, as a text naming the place and the problem. Empty when the table is whole.
    static std::vector<std::string> checkTable(DataTable table, const CsvTable& data);
    // Installs a table parsed elsewhere (tests build small fixtures this way).
    static void setTable(DataTable table, CsvTable data);
    static bool isLoaded(DataTable table);
    static const CsvTable* table(DataTable table);

    // The cell (row `key`, column `row`) of `table` as T: int, float, bool, std::string or Sprite.
    template <typename T> static T GetTable(DataTable table, std::string_view key, std::string_view row);

    // Enumeration-keyed convenience: GetTable<T>(table, name of key, name of column).
    template <typename T, typename K, typename C>
    requires(std::is_enum_v<K>&& std::is_enum_v<C>) static T GetTable(DataTable table, K key, C column) {
        return GetTable<T>(table, EnumHelper::EnumToString(key), EnumHelper::EnumToString(column));
    }
    // The skill table's rows are keyed by the SkillKeyList number in decimal.
    template <typename T> static T GetSkill(SkillKeyList skill, SkillValData column) {
        return GetTable<T>(DataTable::skill, std::to_string(toInt(skill)), EnumHelper::EnumToString(column));
    }

    // Builds the eight catalogs; each call replaces them.
    static void loadCatalogs();

    template <typename E> using PrefabCatalog = std::map<E, PrefabRef>;
    template <typename E> using SpriteCatalog = std::map<E, Sprite>;

    static const PrefabCatalog<Mob>& MobFabs() { return catalogs().mob; }
    static void MobFabs(PrefabCatalog<Mob> v) { catalogs().mob = std::move(v); }
    static const PrefabCatalog<Boss>& BobFabs() { return catalogs().boss; }
    static void BobFabs(PrefabCatalog<Boss> v) { catalogs().boss = std::move(v); }
    static const PrefabCatalog<mapObstacle>& ObstacleFabs() { return catalogs().obstacle; }
    static void ObstacleFabs(PrefabCatalog<mapObstacle> v) { catalogs().obstacle = std::move(v); }
    static const PrefabCatalog<SkillKeyList>& ShotFabs() { return catalogs().shot; }
    static void ShotFabs(PrefabCatalog<SkillKeyList> v) { catalogs().shot = std::move(v); }
    static const PrefabCatalog<EnShot>& EnProjFabs() { return catalogs().enProj; }
    static void EnProjFabs(PrefabCatalog<EnShot> v) { catalogs().enProj = std::move(v); }
    static const SpriteCatalog<StatusData>& Statusicon() { return catalogs().statusIcon; }
    static void Statusicon(SpriteCatalog<StatusData> v) { catalogs().statusIcon = std::move(v); }
    static const SpriteCatalog<SkillKeyList>& Skillicon() { return catalogs().skillIcon; }
    static void Skillicon(SpriteCatalog<SkillKeyList> v) { catalogs().skillIcon = std::move(v); }
    static const SpriteCatalog<SkinKeyList>& SkinSprite() { return catalogs().skin; }
    static void SkinSprite(SpriteCatalog<SkinKeyList> v) { catalogs().skin = std::move(v); }

    // Drops the tables and catalogs (tests start clean with this).
    static void clear();

private:
    struct Catalogs {
        PrefabCatalog<Mob> mob;
        PrefabCatalog<Boss> boss;
        PrefabCatalog<mapObstacle> obstacle;
        PrefabCatalog<SkillKeyList> shot;
        PrefabCatalog<EnShot> enProj;
        SpriteCatalog<StatusData> statusIcon;
        SpriteCatalog<SkillKeyList> skillIcon;
        SpriteCatalog<SkinKeyList> skin;
    };
    static Catalogs& catalogs();

    // The text of a cell; throws DataTableError naming table, row and column when there is none.
    static const std::string& cellText(DataTable table, std::string_view key, std::string_view row);
    [[noreturn]] static void fail(DataTable table, std::string_view key, std::string_view row,
                                  std::string_view why);
    static int parseInt(DataTable table, std::string_view key, std::string_view row, const std::string& s);
    static float parseFloat(DataTable table, std::string_view key, std::string_view row,
                            const std::string& s);
    static bool parseBool(DataTable table, std::string_view key, std::string_view row, const std::string& s);
    static Sprite parseSprite(const std::string& s);
};

template <typename T> T DataManager::GetTable(DataTable table, std::string_view key, std::string_view row) {
    const std::string& s = cellText(table, key, row);
    if constexpr (std::is_same_v<T, int>)
        return parseInt(table, key, row, s);
    else if constexpr (std::is_same_v<T, float>)
        return parseFloat(table, key, row, s);
    else if constexpr (std::is_same_v<T, bool>)
        return parseBool(table, key, row, s);
    else if constexpr (std::is_same_v<T, std::string>)
        return s;
    else if constexpr (std::is_same_v<T, Sprite>)
        return parseSprite(s);
    else
        static_assert(!sizeof(T), "a table cell reads as int, float, bool, std::string or Sprite");
}

} // namespace pellora
