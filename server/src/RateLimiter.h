// RateLimiter: a token bucket per key (a client address, an account) with a steady rate and a
// burst. A call takes one token or, when the bucket is empty, says how long until one is there
// (the Retry-After of a 429).
//
// Buckets live in a few mutex-guarded shards so that requests of different keys rarely wait on
// each other. A full bucket holds no information, so when a shard grows past its bound the
// buckets that have refilled completely are dropped: memory follows the number of keys that were
// busy lately, not of every key ever seen. Limits are per server process; several instances each
// grant their own share.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace pellora::server {

class RateLimiter {
public:
    // `perSec` 0 lets everything through.
    RateLimiter(double perSec, int burst) : perSec_(perSec), burst_(burst) {}

    // 0 when the call may go ahead, else the whole seconds to wait before the next token.
    std::int64_t take(const std::string& key, std::int64_t nowMicros);

private:
    struct Bucket {
        double tokens = 0;
        std::int64_t atMicros = 0;
    };
    struct Shard {
        std::mutex mutex;
        std::unordered_map<std::string, Bucket> buckets;
    };
    static constexpr std::size_t kShards = 16;
    static constexpr std::size_t kShardKeys = 16'384;

    double refilled(const Bucket& b, std::int64_t nowMicros) const;

    double perSec_;
    int burst_;
    std::array<Shard, kShards> shards_;
};

} // namespace pellora::server
