// RateLimiter: token buckets in shards (see RateLimiter.h).
#include "RateLimiter.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace pellora::server {

double RateLimiter::refilled(const Bucket& b, std::int64_t nowMicros) const {
    // A timestamp older than the bucket's counts as no time passed, so tokens never shrink.
    double elapsed = static_cast<double>(std::max<std::int64_t>(0, nowMicros - b.atMicros)) / 1e6;
    return std::min<double>(burst_, b.tokens + elapsed * perSec_);
}

std::int64_t RateLimiter::take(const std::string& key, std::int64_t nowMicros) {
    if (perSec_ <= 0) return 0;
    Shard& shard = shards_[std::hash<std::string>{}(key) % kShards];
    std::lock_guard<std::mutex> lock(shard.mutex);
    // Dropping a full bucket loses nothing, since a fresh one also starts with burst_ tokens.
    if (shard.buckets.size() >= kShardKeys)
        std::erase_if(shard.buckets,
                      [&](const auto& kv) { return refilled(kv.second, nowMicros) >= burst_; });
    auto [it, fresh] = shard.buckets.try_emplace(key, Bucket{static_cast<double>(burst_), nowMicros});
    Bucket& b = it->second;
    if (!fresh) b.tokens = refilled(b, nowMicros);
    b.atMicros = nowMicros;
    if (b.tokens >= 1) {
        b.tokens -= 1;
        return 0;
    }
    // With 0.25 tokens and 0.5 per second, 0.75 / 0.5 = 1.5 rounds up to 2. Tokens are below 1
    // here, so the result can't be the 0 that grants the call.
    return static_cast<std::int64_t>(std::ceil((1 - b.tokens) / perSec_));
}

} // namespace pellora::server
