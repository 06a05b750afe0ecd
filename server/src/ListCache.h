// ListCache: the JSON text of recent leaderboard lists. Every player in a round asks for the same
// top-28 list, and forming it (28 entries copied out of the index, their data parsed, the whole
// serialised) cost more than all the rest of the request; the text is now formed once for each
// change of its board and sent as it is until the board changes again.
//
// Each text is kept with the board version it was formed at (Store::boardVersion) and served only
// while the board still has that version; the version is read before the list, so a text can be
// newer than its version but never older. Memory is bounded: when it holds kEntries lists the
// cache is emptied and refills from use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>

namespace pellora::server {

class ListCache {
public:
    // The text kept under `key` at `version`, if any.
    std::optional<std::string> find(const std::string& key, std::uint64_t version) const;
    void put(const std::string& key, std::uint64_t version, std::string text);

private:
    struct Entry {
        std::uint64_t version = 0;
        std::string text;
    };
    static constexpr std::size_t kEntries = 4096;

    mutable std::shared_mutex mutex_;
    std::unordered_map<std::string, Entry> entries_;
};

} // namespace pellora::server
