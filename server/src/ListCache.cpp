// ListCache: versioned list texts under one reader-writer lock (see ListCache.h).
#include "ListCache.h"

#include <mutex>

namespace pellora::server {

std::optional<std::string> ListCache::find(const std::string& key, std::uint64_t version) const {
    std::shared_lock lock(mutex_);
    auto it = entries_.find(key);
    // An outdated text counts as a miss and stays until put overwrites it.
    if (it == entries_.end() || it->second.version != version) return std::nullopt;
    return it->second.text;
}

void ListCache::put(const std::string& key, std::uint64_t version, std::string text) {
    std::unique_lock lock(mutex_);
    // Replacing a known key adds no entry, so only a new key arriving at 4096 entries empties the
    // cache.
    if (entries_.size() >= kEntries && !entries_.contains(key)) entries_.clear();
    entries_.insert_or_assign(key, Entry{version, std::move(text)});
}

} // namespace pellora::server
