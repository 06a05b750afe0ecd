// CsvTable: one data table read from a UTF-8 CSV text.
//
// The first row holds the column names, the first column the row keys; every row has exactly as many
// cells as the header. Cells follow RFC 4180: a cell may be quoted, a quoted cell may hold commas,
// line breaks and doubled quotes. A byte-order mark at the start is skipped and CRLF line ends are
// accepted. Lookups by row key and column name are hash lookups; the cells stay text and are typed by
// the reader (DataManager::GetTable).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pellora {

class CsvTable {
    // Lets lookups by string_view skip building a std::string.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using Index = std::unordered_map<std::string, std::size_t, TextHash, std::equal_to<>>;

public:
    // The table in `text`, or nullopt with `error` set (the line and the fault) when it is malformed.
    static std::optional<CsvTable> parse(std::string name, std::string_view text,
                                         std::string* error = nullptr);

    const std::string& name() const { return name_; }
    // The cell at (row key, column name); nullptr when either is missing.
    const std::string* cell(std::string_view rowKey, std::string_view column) const;
    bool hasRow(std::string_view rowKey) const { return rows_.contains(rowKey); }
    bool hasColumn(std::string_view column) const { return columns_.contains(column); }
    const std::vector<std::string>& rowKeys() const { return rowKeys_; }

private:
    std::string name_;
    std::vector<std::string> columnNames_; // without the key column's header
    std::vector<std::string> rowKeys_;
    Index columns_;
    Index rows_;
    std::vector<std::string> cells_; // row-major, columnNames_.size() per row
};

} // namespace pellora
