// The device's key/value store: an SQLite file holding text values by key.
//
// Every write is one transaction in a database opened with a rollback journal in WAL mode and
// synchronous=FULL, so a process killed at any moment leaves either the old or the new value,
// never a torn one. Reads and writes happen on the main loop; the store is not shared between
// processes. Failures are reported as values (false / nullopt) and written to the developer log.
#pragma once

#include <memory>
#include <optional>
#include <string>

struct sqlite3;

namespace pellora {

class KeyValueStore {
public:
    // Opens (creating if needed) the store at `path`. Returns nullptr and logs when it cannot.
    // A file that opens but fails the quick integrity check counts as one that cannot be opened.
    static std::unique_ptr<KeyValueStore> open(const std::string& path);
    // As open; when the file is there but cannot be opened as a store (damaged, not a database), it
    // and its journal files are renamed to `path`.damaged-<UTC time> (kept for support, never
    // deleted) and a fresh store is opened at `path`. `setAside` receives the kept file's path
    // (empty when nothing was moved). nullptr when even the fresh store cannot be opened, or the
    // damaged file cannot be moved (a read-only folder): nothing is lost then either.
    static std::unique_ptr<KeyValueStore> openOrSetAside(const std::string& path, std::string& setAside);
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    bool hasKey(const std::string& key) const;
    std::optional<std::string> getString(const std::string& key) const;
    bool setString(const std::string& key, const std::string& value);
    bool deleteKey(const std::string& key);

    const std::string& path() const { return path_; }

private:
    KeyValueStore(sqlite3* db, std::string path);
    sqlite3* db_ = nullptr;
    std::string path_;
};

} // namespace pellora
