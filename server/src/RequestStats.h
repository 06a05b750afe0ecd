// RequestStats: the request counts the operator console shows, kept in memory by each server.
//
// Counts are kept per minute in a ring of one day's minutes, so "the last hour" and "the last day"
// are sums over 60 and 1440 buckets and memory stays fixed however busy the server is. One mutex
// guards the ring: a request already takes the connection pool's lock, and the few nanoseconds of
// an uncontended lock are nothing beside its database transaction. The counts are this process's
// only (several servers behind one database each count their own) and start again at zero with
// the process; they are a view of the traffic, not a record of it.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace pellora::server {

class RequestStats {
public:
    explicit RequestStats(std::int64_t startedAt) : startedAt_(startedAt) {}

    // One request answered at `now`; `errorCode` is empty for a success.
    void record(std::int64_t now, bool signIn, const std::string& errorCode);

    struct Window {
        std::int64_t requests = 0;
        std::int64_t signIns = 0; // successful ones
        std::map<std::string, std::int64_t> errors;
    };
    // The requests of the last `seconds` (at most one day) before `now`.
    Window window(std::int64_t now, std::int64_t seconds) const;

    std::int64_t startedAt() const { return startedAt_; }

private:
    static constexpr std::int64_t kMinutes = 24 * 60;
    struct Bucket {
        std::int64_t minute = -1;
        Window counts;
    };

    std::int64_t startedAt_;
    mutable std::mutex mutex_;
    std::array<Bucket, kMinutes> ring_;
};

} // namespace pellora::server
