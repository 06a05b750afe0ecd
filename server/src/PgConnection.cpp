// PgConnection: libpq with per-connection prepared statements (see PgConnection.h).
#include "PgConnection.h"

#include <libpq-fe.h>
#include <poll.h>

#include <cstring>
#include <memory>

namespace pellora::server {

namespace {

struct ResultDeleter {
    void operator()(PGresult* r) const { PQclear(r); }
};
using PgResultPtr = std::unique_ptr<PGresult, ResultDeleter>;

// Deadlocks and serialization failures are worth running the transaction again.
bool retryableState(const PGresult* r) {
    const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    // SQLSTATE 40001 is a serialization failure and 40P01 a deadlock; with no result or no state
    // the error counts as final.
    return state && (std::strcmp(state, "40001") == 0 || std::strcmp(state, "40P01") == 0);
}

} // namespace

// Numbers placeholders from left to right: "a = ? AND b = ?" becomes "a = $1 AND b = $2".
std::string numberPlaceholders(const std::string& sql) {
    std::string out;
    out.reserve(sql.size() + 16);
    int n = 0;
    for (char c : sql) {
        if (c == '?') {
            out += '$';
            out += std::to_string(++n);
        } else {
            out += c;
        }
    }
    return out;
}

PgConnection::PgConnection(const std::string& url) {
    conn_ = PQconnectdb(url.c_str());
    if (PQstatus(conn_) != CONNECTION_OK) {
        // The message is copied before PQfinish frees the connection that owns it. The connection
        // is closed here because a constructor that throws never gets its destructor run.
        std::string msg = PQerrorMessage(conn_);
        PQfinish(conn_);
        conn_ = nullptr;
        throw SqlError("cannot connect to PostgreSQL: " + msg, false);
    }
    script("SET client_min_messages = warning");
}

PgConnection::~PgConnection() {
    PQfinish(conn_);
}

void PgConnection::ensureConnected() {
    if (PQstatus(conn_) == CONNECTION_OK) return;
    PQreset(conn_);
    statements_.clear(); // prepared statements die with the old session
    if (PQstatus(conn_) != CONNECTION_OK)
        throw SqlError(std::string("PostgreSQL connection lost: ") + PQerrorMessage(conn_), false);
}

const std::string& PgConnection::prepared(const std::string& sql) {
    auto it = statements_.find(sql);
    if (it != statements_.end()) return it->second;
    // The third distinct statement is named s2. Names stay unique in a session because the map
    // loses entries only all at once, when the session is replaced; a failed prepare adds none, so
    // its name is free for the next.
    std::string name = "s" + std::to_string(statements_.size());
    PgResultPtr r(PQprepare(conn_, name.c_str(), numberPlaceholders(sql).c_str(), 0, nullptr));
    if (PQresultStatus(r.get()) != PGRES_COMMAND_OK)
        throw SqlError(std::string("prepare failed: ") + PQerrorMessage(conn_), false);
    return statements_.emplace(sql, std::move(name)).first->second;
}

SqlResult PgConnection::run(const std::string& sql, const std::vector<SqlValue>& params) {
    // Inside a transaction no reconnect is tried: a new session would have lost the earlier
    // statements, and the rest would run outside the transaction. The statement fails instead.
    if (!inTransaction_) ensureConnected();
    const std::string& name = prepared(sql);
    // Sized up front so that the pointers taken into the strings stay valid until the call. The
    // number 42 is sent as "42"; a value that is neither number nor string keeps its null pointer,
    // which libpq sends as SQL NULL.
    std::vector<std::string> texts(params.size());
    std::vector<const char*> values(params.size(), nullptr);
    for (std::size_t i = 0; i < params.size(); ++i) {
        if (auto n = std::get_if<std::int64_t>(&params[i])) {
            texts[i] = std::to_string(*n);
            values[i] = texts[i].c_str();
        } else if (auto s = std::get_if<std::string>(&params[i])) {
            values[i] = s->c_str();
        }
    }
    PgResultPtr r(PQexecPrepared(conn_, name.c_str(), static_cast<int>(values.size()), values.data(), nullptr,
                                 nullptr, 0));
    auto status = PQresultStatus(r.get());
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
        throw SqlError(std::string("statement failed: ") + PQerrorMessage(conn_), retryableState(r.get()));
    SqlResult result;
    int rows = PQntuples(r.get());
    int cols = PQnfields(r.get());
    result.rows.reserve(static_cast<std::size_t>(rows));
    for (int i = 0; i < rows; ++i) {
        SqlRow row;
        row.reserve(static_cast<std::size_t>(cols));
        for (int c = 0; c < cols; ++c) {
            // PQgetvalue returns an empty string for NULL too, so only this test tells the two
            // apart.
            if (PQgetisnull(r.get(), i, c))
                row.emplace_back(std::nullopt);
            else
                row.emplace_back(std::string(PQgetvalue(r.get(), i, c),
                                             static_cast<std::size_t>(PQgetlength(r.get(), i, c))));
        }
        result.rows.push_back(std::move(row));
    }
    const char* tuples = PQcmdTuples(r.get());
    // The count arrives as text, "3" for an UPDATE of three rows, and is empty for commands that
    // have none. For a SELECT it is the number of rows returned.
    result.changed = (tuples && *tuples) ? std::stoll(tuples) : 0;
    return result;
}

void PgConnection::script(const std::string& sql) {
    if (!inTransaction_) ensureConnected();
    PgResultPtr r(PQexec(conn_, sql.c_str()));
    auto status = PQresultStatus(r.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw SqlError(std::string("script failed: ") + PQerrorMessage(conn_), retryableState(r.get()));
}

void PgConnection::begin(bool) {
    script("BEGIN");
    // Set only once BEGIN has succeeded, so BEGIN itself may still reconnect and a failed one
    // leaves the flag down.
    inTransaction_ = true;
}

void PgConnection::commit() {
    inTransaction_ = false;
    script("COMMIT");
}

void PgConnection::rollback() {
    inTransaction_ = false;
    // The server drops an open transaction when its session ends, so on a broken connection there
    // is nothing to send.
    if (PQstatus(conn_) != CONNECTION_OK) return;
    PgResultPtr r(PQexec(conn_, "ROLLBACK"));
}

void PgConnection::listen(const std::string& channel) {
    // LISTEN takes no parameters, so the channel is joined in as an SQL identifier, which
    // PostgreSQL folds to lower case unless it is quoted.
    script("LISTEN " + channel);
}

std::vector<std::string> PgConnection::awaitNotifications(int timeoutMs) {
    std::vector<std::string> out;
    pollfd p{PQsocket(conn_), POLLIN, 0};
    if (p.fd < 0) throw SqlError("PostgreSQL connection lost", false);
    // A closed connection also makes the socket readable, and PQconsumeInput then fails, which is
    // how a loss shows here. On a timeout the loop below still returns notifications libpq had
    // already queued.
    if (::poll(&p, 1, timeoutMs) > 0 && PQconsumeInput(conn_) == 0)
        throw SqlError(std::string("PostgreSQL connection lost: ") + PQerrorMessage(conn_), false);
    while (PGnotify* n = PQnotifies(conn_)) {
        // The payload is copied before the notification, which libpq allocated, is freed.
        out.emplace_back(n->extra);
        PQfreemem(n);
    }
    return out;
}

} // namespace pellora::server
