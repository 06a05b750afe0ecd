// SqlConnection: cell accessors shared by both back ends.
#include "SqlConnection.h"

namespace pellora::server {

const std::string& SqlResult::text(std::size_t row, std::size_t col) const {
    const auto& cell = rows.at(row).at(col);
    if (!cell) throw SqlError("NULL where a value was expected", false);
    return *cell;
}

std::int64_t SqlResult::integer(std::size_t row, std::size_t col) const {
    return std::stoll(text(row, col));
}

} // namespace pellora::server
