// SqliteConnection: one SQLite connection (one per pool slot; SQLite connections are not shared
// between threads). The file is opened in WAL mode so readers never wait for the writer; writers
// queue on the busy timeout. `synchronous` is FULL by default so an acknowledged write survives
// a power cut, not only a killed process.
#pragma once

#include "SqlConnection.h"

#include <memory>
#include <string>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace pellora::server {

class SqliteConnection : public SqlConnection {
public:
    SqliteConnection(const std::string& path, const std::string& synchronous);
    ~SqliteConnection() override;
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    Dialect dialect() const override { return Dialect::Sqlite; }
    SqlResult run(const std::string& sql, const std::vector<SqlValue>& params) override;
    void script(const std::string& sql) override;
    void begin(bool write) override;
    void commit() override;
    void rollback() override;

private:
    sqlite3_stmt* prepared(const std::string& sql);
    [[noreturn]] void fail(const std::string& what, int rc) const;

    sqlite3* db_ = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> statements_;
};

} // namespace pellora::server
