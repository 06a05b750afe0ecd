// RequestStats: the per-minute ring (see RequestStats.h).
#include "RequestStats.h"

namespace pellora::server {

void RequestStats::record(std::int64_t now, bool signIn, const std::string& errorCode) {
    const std::int64_t minute = now / 60;
    std::lock_guard<std::mutex> lock(mutex_);
    Bucket& b = ring_[static_cast<std::size_t>(minute % kMinutes)];
    // A slot is reused a day later without any sweep: minutes 5 and 1445 share slot 5, so the
    // first request of a new minute clears the old counts.
    if (b.minute != minute) b = Bucket{minute, {}};
    ++b.counts.requests;
    // A failed sign-in counts under its error code only.
    if (!errorCode.empty())
        ++b.counts.errors[errorCode];
    else if (signIn)
        ++b.counts.signIns;
}

RequestStats::Window RequestStats::window(std::int64_t now, std::int64_t seconds) const {
    const std::int64_t last = now / 60;
    // The current, unfinished minute is included: at minute 1000, 3600 seconds cover minutes 941
    // to 1000.
    const std::int64_t first = last - std::min(seconds / 60, kMinutes) + 1;
    Window out;
    std::lock_guard<std::mutex> lock(mutex_);
    for (const Bucket& b : ring_) {
        // Slots not written lately still hold old minutes, so each is tested by its own number.
        if (b.minute < first || b.minute > last) continue;
        out.requests += b.counts.requests;
        out.signIns += b.counts.signIns;
        for (const auto& [code, n] : b.counts.errors)
            out.errors[code] += n;
    }
    return out;
}

} // namespace pellora::server
