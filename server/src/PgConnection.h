// PgConnection: one libpq connection. Statements are prepared on first use under generated names
// (s0, s1, ...) and run with PQexecPrepared, parameters sent as text. Transactions run at READ
// COMMITTED: the store's races are settled by single conditional statements (UPDATE ... WHERE
// used_at IS NULL, INSERT ... ON CONFLICT) and by row locks, so a stricter level would only add
// retries. A broken connection is reset before the next statement.
#pragma once

#include "SqlConnection.h"

#include <string>
#include <unordered_map>

struct pg_conn;

namespace pellora::server {

class PgConnection : public SqlConnection {
public:
    explicit PgConnection(const std::string& url);
    ~PgConnection() override;
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    Dialect dialect() const override { return Dialect::Postgres; }
    SqlResult run(const std::string& sql, const std::vector<SqlValue>& params) override;
    void script(const std::string& sql) override;
    void begin(bool write) override;
    void commit() override;
    void rollback() override;

    // Change notifications between servers sharing the database: subscribes to `channel`, then
    // waits up to `timeoutMs` for notifications and returns their payloads (throws when the
    // connection is lost).
    void listen(const std::string& channel);
    std::vector<std::string> awaitNotifications(int timeoutMs);

private:
    const std::string& prepared(const std::string& sql);
    void ensureConnected();

    pg_conn* conn_ = nullptr;
    std::unordered_map<std::string, std::string> statements_; // SQL text -> prepared name
    bool inTransaction_ = false;
};

// `?` placeholders to `$1`, `$2`, ... (the store's SQL has no `?` inside literals).
std::string numberPlaceholders(const std::string& sql);

} // namespace pellora::server
