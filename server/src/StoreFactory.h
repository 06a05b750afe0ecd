// StoreFactory: picks the storage from the --db setting. A postgresql:// (or postgres://) URL
// selects PostgreSQL through libpq; anything else is the path of a SQLite file ("sqlite:" prefix
// optional). Both run the schema migrations before the server accepts a request. A server built
// without PostgreSQL (PELLORA_POSTGRES=OFF) refuses a PostgreSQL URL with a SqlError.
#pragma once

#include "Settings.h"
#include "Store.h"

#include <memory>

namespace pellora::server {

bool isPostgresUrl(const std::string& db);

std::unique_ptr<Store> openStore(const Settings& settings);

} // namespace pellora::server
