// RFC 4180 reading of the data tables.
#include "foundation/CsvTable.h"

namespace pellora {

namespace {

// Splits the text into records of cells. False with `error` on an unterminated quote or stray quote.
bool splitRecords(std::string_view text, std::vector<std::vector<std::string>>& records, std::string& error) {
    // Left in, the mark would start the first cell and make a quoted one there fail as a quote
    // inside an unquoted cell.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::vector<std::string> record;
    std::string cell;
    std::size_t line = 1;
    std::size_t i = 0;
    // True once the current cell has content or was quoted; a quote may open a cell only while it
    // is false.
    bool cellStarted = false;
    const auto endCell = [&] {
        record.push_back(std::move(cell));
        // A moved-from string has no promised content, so it is emptied before reuse.
        cell.clear();
        cellStarted = false;
    };
    const auto endRecord = [&] {
        endCell();
        // A blank line (one empty cell) is not a record.
        if (!(record.size() == 1 && record[0].empty())) records.push_back(std::move(record));
        record.clear();
    };
    while (i < text.size()) {
        const char c = text[i];
        if (c == '"' && !cellStarted) {
            const std::size_t startLine = line;
            ++i;
            for (;;) {
                if (i >= text.size()) {
                    error = "line " + std::to_string(startLine) + ": quoted cell is not closed";
                    return false;
                }
                if (text[i] == '"') {
                    // A doubled quote yields one quote and the cell goes on: "a""b" reads as a"b.
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        cell += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                if (text[i] == '\n') ++line;
                cell += text[i++];
            }
            cellStarted = true;
            if (i < text.size() && text[i] != ',' && text[i] != '\n' && text[i] != '\r') {
                error = "line " + std::to_string(line) + ": text after a closing quote";
                return false;
            }
            continue;
        }
        if (c == ',') {
            endCell();
            ++i;
        } else if (c == '\r' || c == '\n') {
            endRecord();
            // Takes CRLF in one step so that `line` counts it once.
            i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
            ++line;
        } else if (c == '"') {
            error = "line " + std::to_string(line) + ": quote inside an unquoted cell";
            return false;
        } else {
            cell += c;
            cellStarted = true;
            ++i;
        }
    }
    // Flushes a last line without a line end. After "a," the record already holds one cell, so the
    // empty second one is added too.
    if (cellStarted || !record.empty()) endRecord();
    return true;
}

} // namespace

std::optional<CsvTable> CsvTable::parse(std::string name, std::string_view text, std::string* error) {
    std::string reason;
    std::vector<std::vector<std::string>> records;
    const auto fail = [&](std::string why) -> std::optional<CsvTable> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    if (!splitRecords(text, records, reason)) return fail(reason);
    if (records.empty()) return fail("no header row");

    CsvTable t;
    t.name_ = std::move(name);
    const auto& header = records.front();
    // One cell would be the key column alone.
    if (header.size() < 2) return fail("the header row names no column");
    for (std::size_t c = 1; c < header.size(); ++c) {
        if (header[c].empty()) return fail("column " + std::to_string(c + 1) + " has no name");
        // The index skips the key column: the header id,hp,att gives hp 0 and att 1.
        if (!t.columns_.emplace(header[c], c - 1).second)
            return fail("column \"" + header[c] + "\" appears twice");
        t.columnNames_.push_back(header[c]);
    }
    for (std::size_t r = 1; r < records.size(); ++r) {
        auto& rec = records[r];
        // Equal lengths are what lets cell() compute positions in cells_. The row number counts
        // records, the header being 1, so blank lines are not in it.
        if (rec.size() != header.size())
            return fail("row " + std::to_string(r + 1) + " has " + std::to_string(rec.size()) +
                        " cells, the header " + std::to_string(header.size()));
        if (rec[0].empty()) return fail("row " + std::to_string(r + 1) + " has no key");
        // The size before the push below is the index this key will have in rowKeys_.
        if (!t.rows_.emplace(rec[0], t.rowKeys_.size()).second)
            return fail("row key \"" + rec[0] + "\" appears twice");
        t.rowKeys_.push_back(rec[0]);
        for (std::size_t c = 1; c < rec.size(); ++c)
            t.cells_.push_back(std::move(rec[c]));
    }
    return t;
}

const std::string* CsvTable::cell(std::string_view rowKey, std::string_view column) const {
    const auto r = rows_.find(rowKey);
    if (r == rows_.end()) return nullptr;
    const auto c = columns_.find(column);
    if (c == columns_.end()) return nullptr;
    // With 2 columns, row 3 and column 1 sit at 3 * 2 + 1 = 7. The pointer leads into this table
    // and is good only as long as it lives.
    return &cells_[r->second * columnNames_.size() + c->second];
}

} // namespace pellora
