// RecordedRun: the replay tests' material — seed 1's bot run recorded once per test program, its
// leaderboard score, and base64 for sending it.
#pragma once

#include "assembly/RunReplay.h"
#include "assembly/runSimulator.h"

#include <openssl/evp.h>

#include <cmath>
#include <cstdint>
#include <string>

namespace pellora::server::test {

inline std::string base64(const std::string& bytes) {
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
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
