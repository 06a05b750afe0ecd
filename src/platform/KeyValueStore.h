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
    static std::unique_ptr<KeyValueStore> open(const std::string& path);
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
