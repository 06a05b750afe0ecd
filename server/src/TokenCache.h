// TokenCache: the valid sign-in tokens seen lately, by their hash, so that a signed-in player's
// requests do not each read the tokens table. A token never changes once issued (it is only added,
// and it ends when its expiry passes), so a cached entry is exact until that expiry, also with
// several servers on one database; only valid tokens are cached, so an unknown one is always
// looked up. Memory is bounded: a shard that reaches its bound is emptied and refills from use.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace pellora::server {

class TokenCache {
public:
    // The account of a cached token still valid at `now`.
    std::optional<std::string> find(const std::string& tokenHash, std::int64_t now);
    void add(const std::string& tokenHash, const std::string& uid, std::int64_t expiresAt);

private:
    struct Entry {
        std::string uid;
        std::int64_t expiresAt = 0;
    };
    struct Shard {
        std::mutex mutex;
        std::unordered_map<std::string, Entry> entries;
    };
    static constexpr std::size_t kShards = 16;
    static constexpr std::size_t kShardEntries = 16'384;

    Shard& shardOf(const std::string& tokenHash);

    std::array<Shard, kShards> shards_;
};

} // namespace pellora::server
