// Fuzz target: the data tables (CsvTable::parse, then DataManager::checkTable). The first byte picks
// which table the text stands for; a table that passes the check must answer every typed read the
// game makes without throwing.
#include "foundation/DataManager.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace pellora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const auto table = static_cast<DataTable>(data[0] % static_cast<int>(DataTable::max));
    std::string error;
    auto parsed =
        CsvTable::parse("fuzz", std::string_view(reinterpret_cast<const char*>(data + 1), size - 1), &error);
    if (!parsed || !DataManager::checkTable(table, *parsed).empty()) return 0;
    DataManager::setTable(table, std::move(*parsed));
    try {
        if (table == DataTable::monster)
            for (const auto& key : DataManager::table(table)->rowKeys()) {
                (void)DataManager::GetTable<int>(table, key, "hp");
                (void)DataManager::GetTable<float>(table, key, "appear_term");
            }
        if (table == DataTable::skill)
            for (const auto& key : DataManager::table(table)->rowKeys()) {
                (void)DataManager::GetTable<int>(table, key, "count");
                (void)DataManager::GetTable<float>(table, key, "range");
            }
        if (table == DataTable::skin)
            for (const auto& key : DataManager::table(table)->rowKeys()) {
                (void)DataManager::GetTable<int>(table, key, "Ival");
                (void)DataManager::GetTable<float>(table, key, "d_hp");
                (void)DataManager::GetTable<bool>(table, key, "enable");
            }
    } catch (const DataTableError&) {
        std::abort(); // a checked table must serve every typed read
    }
    DataManager::clear();
    return 0;
}
