// TokenCache: sharded map of valid token hashes (see TokenCache.h).
#include "TokenCache.h"

#include <functional>

namespace pellora::server {

// A given hash maps to the same shard in find and add, so locking that one shard is enough.
TokenCache::Shard& TokenCache::shardOf(const std::string& tokenHash) {
    return shards_[std::hash<std::string>{}(tokenHash) % kShards];
}

std::optional<std::string> TokenCache::find(const std::string& tokenHash, std::int64_t now) {
    Shard& shard = shardOf(tokenHash);
    std::lock_guard<std::mutex> lock(shard.mutex);
    auto it = shard.entries.find(tokenHash);
    if (it == shard.entries.end()) return std::nullopt;
    // The expiry second itself no longer counts: an entry with expiresAt 100 is dropped at now =
    // 100.
    if (it->second.expiresAt <= now) {
        shard.entries.erase(it);
        return std::nullopt;
    }
    return it->second.uid;
}

void TokenCache::add(const std::string& tokenHash, const std::string& uid, std::int64_t expiresAt) {
    Shard& shard = shardOf(tokenHash);
    std::lock_guard<std::mutex> lock(shard.mutex);
    // Clearing before the insert caps the cache at 16 * 16,384 = 262,144 entries.
    if (shard.entries.size() >= kShardEntries) shard.entries.clear();
    shard.entries.insert_or_assign(tokenHash, Entry{uid, expiresAt});
}

} // namespace pellora::server
