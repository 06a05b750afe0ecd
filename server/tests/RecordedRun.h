// RecordedRun: the replay tests' material — seed 1's bot run recorded once per test program, its
// leaderboard score, and base64 for sending it (the game's own encoding).
#pragma once

#include "assembly/RunReplay.h"
#include "assembly/runSimulator.h"

#include "online/BackendManager.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace pellora::server::test {

inline std::string base64(const std::string& bytes) {
    return pellora::BackendManager::base64(bytes);
}

// Seed 1's bot run.
inline const pellora::RunReplay& recorded() {
    static const pellora::RunReplay replay = [] {
        pellora::RunReplay r;
        pellora::runSimulator{}.record(1, r);
        return r;
    }();
    return replay;
}

inline std::int64_t scoreOf(const pellora::RunReplay& r) {
    return 1000 * static_cast<std::int64_t>(std::nearbyint(r.outcome.survivalSeconds)) + r.outcome.bossKills;
}

} // namespace pellora::server::test
