// ReplayVerifier: the per-account budget and the check itself.
#include "ReplayVerifier.h"

#include "assembly/RunReplay.h"
#include "assembly/runSimulator.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace pellora::server {

namespace {

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

ReplayVerdict refused(ReplayVerdict v, pellora::ReplayError e) {
    v.code = pellora::replayErrorCode(e);
    v.status = e == pellora::ReplayError::tooLarge ? 413 : 422;
    return v;
}

} // namespace

// ---- Budget -------------------------------------------------------------------------------------

ReplayBudget::Bucket& ReplayBudget::bucket(const std::string& uid, std::int64_t nowMicros) {
    // Full buckets hold nothing worth keeping: they are dropped when the map grows large.
    if (buckets_.size() > 100000)
        std::erase_if(buckets_, [&](const auto& e) {
            return e.second.seconds + refill_ * static_cast<double>(nowMicros - e.second.atMicros) / 1e6 >=
                   capacity_;
        });
    auto [it, made] = buckets_.try_emplace(uid, Bucket{capacity_, nowMicros});
    Bucket& b = it->second;
    const double elapsed = static_cast<double>(std::max<std::int64_t>(0, nowMicros - b.atMicros)) / 1e6;
    b.seconds = std::min(capacity_, b.seconds + elapsed * refill_);
    b.atMicros = nowMicros;
    return b;
}

std::int64_t ReplayBudget::wait(const std::string& uid, std::int64_t nowMicros) {
    std::lock_guard lock(mutex_);
    const Bucket& b = bucket(uid, nowMicros);
    if (b.seconds >= 0) return 0;
    return std::max<std::int64_t>(1, static_cast<std::int64_t>(std::ceil(-b.seconds / refill_)));
}

void ReplayBudget::charge(const std::string& uid, double cpuSeconds, std::int64_t nowMicros) {
    std::lock_guard lock(mutex_);
    bucket(uid, nowMicros).seconds -= cpuSeconds;
}

// ---- The check ----------------------------------------------------------------------------------

std::string replayBuild() {
    return pellora::replayBuildId();
}

ReplayVerdict verifyReplay(std::string_view bytes, std::int64_t claimedScore) {
    using pellora::ReplayError;
    ReplayVerdict v;
    const double cpu0 = threadCpuSeconds();
    if (bytes.size() > kReplayBytesMax) return refused(v, ReplayError::tooLarge);
    ReplayError error = ReplayError::none;
    const auto replay = pellora::RunReplay::decode(bytes, error);
    if (!replay) return refused(v, error);
    if (replay->buildId != pellora::replayBuildId()) return refused(v, ReplayError::otherBuild);
    if (replay->tableDigest != pellora::tableDigest(std::string(PELLORA_DEFAULT_DATA_DIR) + "/tables"))
        return refused(v, ReplayError::otherTables);
    // A run starts with a skill only in the simulator's tests of skills; a player's never does.
    if (replay->firstSkill != pellora::RunReplay::noSkill) return refused(v, ReplayError::mismatch);

    pellora::runSimulator sim;
    pellora::RunOutcome outcome;
    const pellora::SimSummary summary = sim.replay(*replay, outcome);
    v.cpuSeconds = threadCpuSeconds() - cpu0;
    v.playSeconds = static_cast<double>(outcome.survivalSeconds);
    // The leaderboard's score of a record: 1000 per second survived, plus the bosses slain. The
    // seconds are the record's, as the game keeps it: to the nearest, halves to even.
    v.score = 1000 * static_cast<std::int64_t>(std::nearbyint(outcome.survivalSeconds)) + outcome.bossKills;
    if (summary.cause == "no run" || !(outcome == replay->outcome)) return refused(v, ReplayError::mismatch);
    if (v.score != claimedScore) {
        v.code = "replay_score";
        v.status = 422;
    }
    return v;
}

} // namespace pellora::server
