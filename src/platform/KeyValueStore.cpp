/*
 * Keeps text values by key in one SQLite table, kv. A connection becomes a store only after the
 * journal settings, the table and an integrity check all succeed in open; openOrSetAside calls it,
 * moves an unusable file away and calls it again. Each read or write prepares its own Statement,
 * which is finalised when the method returns, so none is left open when the destructor closes the
 * connection.
 */
#include "KeyValueStore.h"

#include "Log.h"

#include <sqlite3.h>

#include <ctime>
#include <filesystem>
#include <string_view>

namespace pellora {

namespace {

// A prepared statement that finalises itself.
class Statement {
public:
    // A failed prepare leaves stmt_ null, which callers test through operator bool; finalising
    // null does nothing.
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    explicit operator bool() const { return stmt_ != nullptr; }
    sqlite3_stmt* get() const { return stmt_; }
    // Parameter indexes start at 1. SQLITE_TRANSIENT makes SQLite copy the text, so the string
    // need not outlive the call.
    void bind(int index, const std::string& text) {
        sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

bool exec(sqlite3* db, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    Log::error("key/value store: {} failed: {}", sql, message ? message : "?");
    // SQLite allocates the message, so it is freed here, after the log line has used it; freeing
    // null does nothing.
    sqlite3_free(message);
    return false;
}

// The store's pages read back whole (a damaged file can open and fail only later, mid-game).
bool intact(sqlite3* db) {
    Statement st(db, "PRAGMA quick_check");
    if (!st || sqlite3_step(st.get()) != SQLITE_ROW) {
        Log::error("key/value store: the integrity check cannot run: {}", sqlite3_errmsg(db));
        return false;
    }
    // quick_check answers with a single row reading ok, or with rows naming problems; the first
    // row is enough to decide and to log.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
    if (text && std::string_view(text) == "ok") return true;
    Log::error("key/value store: the integrity check fails: {}", text ? text : "?");
    return false;
}

} // namespace

std::unique_ptr<KeyValueStore> KeyValueStore::open(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        Log::error("key/value store: cannot open {}: {}", path, db ? sqlite3_errmsg(db) : "out of memory");
        // A failed open can still hand back a handle, which must be closed; closing null does
        // nothing.
        sqlite3_close(db);
        return nullptr;
    }
    // A locked database is retried for up to about 2000 ms before a call fails.
    sqlite3_busy_timeout(db, 2000);
    if (!exec(db, "PRAGMA journal_mode=WAL") || !exec(db, "PRAGMA synchronous=FULL") ||
        !exec(db, "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)") ||
        !intact(db)) {
        sqlite3_close(db);
        return nullptr;
    }
    return std::unique_ptr<KeyValueStore>(new KeyValueStore(db, path));
}

std::unique_ptr<KeyValueStore> KeyValueStore::openOrSetAside(const std::string& path, std::string& setAside) {
    namespace fs = std::filesystem;
    setAside.clear();
    if (auto store = open(path)) return store;
    std::error_code ec;
    if (!fs::exists(path, ec)) return nullptr;
    // The damaged file and its journal files move together under one stamped name, for support.
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    std::string kept = path + ".damaged-" + stamp;
    // A name already taken gets -2, then -3 and so on, so an earlier kept file is not overwritten.
    for (int n = 2; fs::exists(kept, ec); ++n)
        kept = path + ".damaged-" + stamp + "-" + std::to_string(n);
    fs::rename(path, kept, ec);
    if (ec) {
        Log::error("key/value store: {} cannot be set aside: {}", path, ec.message());
        return nullptr;
    }
    // A journal left beside path would be paired by name with the fresh database, so these move
    // before the second open.
    for (const char* journal : {"-wal", "-shm", "-journal"})
        if (fs::exists(path + journal, ec)) fs::rename(path + journal, kept + journal, ec);
    Log::error("key/value store: {} could not be opened; it is kept as {} and a fresh store is opened", path,
               kept);
    auto fresh = open(path);
    if (fresh) setAside = kept;
    return fresh;
}

KeyValueStore::KeyValueStore(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}

KeyValueStore::~KeyValueStore() {
    sqlite3_close(db_);
}

bool KeyValueStore::hasKey(const std::string& key) const {
    return getString(key).has_value();
}

std::optional<std::string> KeyValueStore::getString(const std::string& key) const {
    Statement st(db_, "SELECT value FROM kv WHERE key = ?1");
    if (!st) return std::nullopt;
    st.bind(1, key);
    // A missing key and a failed read both end here as nullopt.
    if (sqlite3_step(st.get()) != SQLITE_ROW) return std::nullopt;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
    // The byte count, taken after the text is fetched, keeps values that contain zero bytes whole.
    int size = sqlite3_column_bytes(st.get(), 0);
    return std::string(text ? text : "", static_cast<size_t>(size));
}

bool KeyValueStore::setString(const std::string& key, const std::string& value) {
    // A single statement is its own transaction; with synchronous=FULL it is durable on return.
    Statement st(db_, "INSERT INTO kv(key, value) VALUES(?1, ?2) "
                      "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    if (!st) return false;
    st.bind(1, key);
    st.bind(2, value);
    if (sqlite3_step(st.get()) != SQLITE_DONE) {
        Log::error("key/value store: cannot write {}: {}", key, sqlite3_errmsg(db_));
        return false;
    }
    return true;
}

bool KeyValueStore::deleteKey(const std::string& key) {
    Statement st(db_, "DELETE FROM kv WHERE key = ?1");
    if (!st) return false;
    st.bind(1, key);
    // Deleting an absent key also ends in SQLITE_DONE, so it returns true.
    return sqlite3_step(st.get()) == SQLITE_DONE;
}

} // namespace pellora
