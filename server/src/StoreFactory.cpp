// StoreFactory: SQLite or PostgreSQL from the --db setting (see StoreFactory.h).
#include "StoreFactory.h"

#include "SqlStore.h"
#include "SqliteConnection.h"

#if PELLORA_POSTGRES
#include "PgConnection.h"
#endif

namespace pellora::server {

// rfind with position 0 can match only at the start, so this is a prefix test. It is
// case-sensitive, and openStore treats whatever fails it as a SQLite path.
bool isPostgresUrl(const std::string& db) {
    return db.rfind("postgresql://", 0) == 0 || db.rfind("postgres://", 0) == 0;
}

std::unique_ptr<Store> openStore(const Settings& settings) {
    const auto pool = static_cast<std::size_t>(settings.poolSize);
    if (isPostgresUrl(settings.db)) {
#if PELLORA_POSTGRES
        // The lambda holds its own copy of the URL, so it can open connections after this function
        // has returned, whatever becomes of the settings.
        std::string url = settings.db;
        return std::make_unique<SqlStore>([url] { return std::make_unique<PgConnection>(url); }, pool);
#else
        throw SqlError("this pellora-server was built without PostgreSQL (PELLORA_POSTGRES=OFF): use a "
                       "SQLite file, or build it with libpq",
                       false);
#endif
    }
    // The prefix is seven characters long: "sqlite:a.db" opens "a.db", as does plain "a.db".
    std::string path = settings.db.rfind("sqlite:", 0) == 0 ? settings.db.substr(7) : settings.db;
    std::string sync = settings.sqliteSync;
    return std::make_unique<SqlStore>([path, sync] { return std::make_unique<SqliteConnection>(path, sync); },
                                      pool);
}

} // namespace pellora::server
