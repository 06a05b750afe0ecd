// SqliteConnection: prepared-statement cache and WAL set-up over the SQLite C API.
#include "SqliteConnection.h"

#include <sqlite3.h>

namespace pellora::server {

SqliteConnection::SqliteConnection(const std::string& path, const std::string& synchronous) {
    // NOMUTEX drops SQLite's own lock on the connection, so one thread at a time may use this
    // object.
    int rc = sqlite3_open_v2(path.c_str(), &db_,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the message and must be closed
        // here: the destructor does not run when a constructor throws.
        std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw SqlError("cannot open SQLite database " + path + ": " + msg, false);
    }
    sqlite3_busy_timeout(db_, 10'000);
    script("PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON; PRAGMA synchronous=" + synchronous + ";");
}

SqliteConnection::~SqliteConnection() {
    // Statements go first: sqlite3_close refuses to close a connection that still has some.
    for (auto& [sql, stmt] : statements_)
        sqlite3_finalize(stmt);
    sqlite3_close(db_);
}

void SqliteConnection::fail(const std::string& what, int rc) const {
    bool retryable = rc == SQLITE_BUSY || rc == SQLITE_LOCKED;
    throw SqlError(what + ": " + sqlite3_errmsg(db_), retryable);
}

// Keyed by the exact SQL text and kept until the connection closes, so values belong in `params`;
// SQL with values written into it would add an entry for each value.
sqlite3_stmt* SqliteConnection::prepared(const std::string& sql) {
    auto it = statements_.find(sql);
    if (it != statements_.end()) return it->second;
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                &stmt, nullptr);
    if (rc != SQLITE_OK) fail("prepare failed", rc);
    statements_.emplace(sql, stmt);
    return stmt;
}

SqlResult SqliteConnection::run(const std::string& sql, const std::vector<SqlValue>& params) {
    sqlite3_stmt* stmt = prepared(sql);
    sqlite3_reset(stmt);
    // A reset keeps the old bindings. Without this, a call with fewer parameters would reuse
    // values from the previous one; now they read as NULL.
    sqlite3_clear_bindings(stmt);
    for (std::size_t i = 0; i < params.size(); ++i) {
        int idx = static_cast<int>(i + 1);
        const auto& p = params[i];
        int rc = SQLITE_OK;
        if (std::holds_alternative<std::nullptr_t>(p)) {
            rc = sqlite3_bind_null(stmt, idx);
        } else if (auto n = std::get_if<std::int64_t>(&p)) {
            rc = sqlite3_bind_int64(stmt, idx, *n);
        } else {
            const auto& s = std::get<std::string>(p);
            // TRANSIENT makes SQLite copy the text, as the cached statement outlives `params`.
            rc = sqlite3_bind_text(stmt, idx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK) fail("bind failed", rc);
    }
    SqlResult result;
    for (;;) {
        int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) {
            sqlite3_reset(stmt);
            fail("statement failed", rc);
        }
        int cols = sqlite3_column_count(stmt);
        SqlRow row;
        row.reserve(static_cast<std::size_t>(cols));
        for (int c = 0; c < cols; ++c) {
            if (sqlite3_column_type(stmt, c) == SQLITE_NULL) {
                row.emplace_back(std::nullopt);
            } else {
                // Every non-null value is returned as text: integer 42 becomes "42". The byte
                // count is asked for after the conversion, so it measures that text.
                auto text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                row.emplace_back(std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, c))));
            }
        }
        result.rows.push_back(std::move(row));
    }
    // SQLite leaves this count alone on a SELECT, so it means something only after an INSERT,
    // UPDATE or DELETE.
    result.changed = sqlite3_changes64(db_);
    sqlite3_reset(stmt);
    return result;
}

void SqliteConnection::script(const std::string& sql) {
    char* err = nullptr;
    int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        std::string msg = err ? err : "unknown error";
        sqlite3_free(err);
        throw SqlError("script failed: " + msg, rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    }
}

// The transaction statements are prepared once like any other: parsing them anew for every
// transaction cost more than the point reads inside most of them.
void SqliteConnection::begin(bool write) {
    // IMMEDIATE takes the write lock at the start, where the busy timeout applies. A plain BEGIN
    // that reads and then writes can fail at once if another writer committed in between.
    static const std::string kRead = "BEGIN", kWrite = "BEGIN IMMEDIATE";
    run(write ? kWrite : kRead, {});
}
void SqliteConnection::commit() {
    static const std::string kCommit = "COMMIT";
    run(kCommit, {});
}
void SqliteConnection::rollback() {
    // Some errors make SQLite roll back by itself, and autocommit is then on again. The result is
    // ignored, so this never throws over the error being handled.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

} // namespace pellora::server
