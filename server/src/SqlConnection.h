// SqlConnection: the narrow database interface the store is written against.
//
// Both back ends speak the same SQL here: statements use `?` placeholders (the PostgreSQL
// connection rewrites them to $1, $2, ...), and every statement is prepared once per connection
// and cached by its text, so no value is ever spliced into SQL. Results come back as text cells
// (NULL as an empty optional); the store converts the few integer columns itself. Failures are
// thrown as SqlError; a `retryable` error (busy database, deadlock, serialization failure) makes
// the store run the whole transaction again.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace pellora::server {

enum class Dialect { Sqlite, Postgres };

using SqlValue = std::variant<std::nullptr_t, std::int64_t, std::string>;
using SqlRow = std::vector<std::optional<std::string>>;

struct SqlResult {
    std::vector<SqlRow> rows;
    std::int64_t changed = 0; // rows written by an INSERT, UPDATE or DELETE

    bool empty() const { return rows.empty(); }
    const std::string& text(std::size_t row, std::size_t col) const;
    std::int64_t integer(std::size_t row, std::size_t col) const;
    bool isNull(std::size_t row, std::size_t col) const { return !rows.at(row).at(col).has_value(); }
};

class SqlError : public std::runtime_error {
public:
    SqlError(const std::string& what, bool retryable) : std::runtime_error(what), retryable_(retryable) {}
    bool retryable() const { return retryable_; }

private:
    bool retryable_;
};

class SqlConnection {
public:
    virtual ~SqlConnection() = default;

    virtual Dialect dialect() const = 0;

    // Runs one prepared statement with bound parameters.
    virtual SqlResult run(const std::string& sql, const std::vector<SqlValue>& params = {}) = 0;

    // Runs a parameterless script (schema migrations only).
    virtual void script(const std::string& sql) = 0;

    // `write` transactions take the write lock up front on SQLite (BEGIN IMMEDIATE) so two
    // writers never deadlock on a lock upgrade.
    virtual void begin(bool write) = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
};

} // namespace pellora::server
