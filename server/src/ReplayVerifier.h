// ReplayVerifier: a leaderboard score checked by replaying the run that made it.
//
// The server links the game's run code and plays a submitted replay headless (no window, no sound)
// from its seed, profile and per-step input, with the tables the server was built with; the score
// is recorded only when the replay ends where it claims and its result is the score (1000 per
// second survived, rounded as the game keeps its records, plus the bosses slain). The run code
// keeps process-wide state (the engine, its clock and random generator, the tables), so a process
// plays one replay at a time: the server runs the checks in checker processes of their own
// (ReplayCheckers.h), several at once, never on the request workers. A bot run replays at well
// over a thousand times real time, so a 20-minute run costs about a second of CPU; each account
// may spend `capacity` CPU seconds at once, refilled at `refillPerSecond`, which bounds what one
// account can make the server compute.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace pellora::server {

// CPU seconds of verification per account, as a bucket that refills with time.
class ReplayBudget {
public:
    ReplayBudget(double capacitySeconds, double refillPerSecond)
        : capacity_(capacitySeconds), refill_(refillPerSecond) {}
    // Whole seconds `uid` must wait before its next verification; 0 when it may start now.
    std::int64_t wait(const std::string& uid, std::int64_t nowMicros);
    // Takes `cpuSeconds` from the account's bucket (it may go below zero: the next waits longer).
    void charge(const std::string& uid, double cpuSeconds, std::int64_t nowMicros);

private:
    struct Bucket {
        double seconds;
        std::int64_t atMicros;
    };
    Bucket& bucket(const std::string& uid, std::int64_t nowMicros);

    std::mutex mutex_;
    double capacity_, refill_;
    std::unordered_map<std::string, Bucket> buckets_;
};

struct ReplayVerdict {
    // "ok" or the refusal's code (docs/api.md): replay_malformed, replay_version, replay_too_large,
    // replay_build, replay_tables, replay_mismatch, replay_score.
    std::string code = "ok";
    int status = 200;
    std::int64_t score = 0; // the replayed run's score
    double playSeconds = 0; // game time replayed
    double cpuSeconds = 0;  // CPU time the check took on its thread
};

// The largest replay accepted (a four-hour run takes well under this).
inline constexpr std::size_t kReplayBytesMax = 160 * 1024;

// The build id a replay must carry (the game's version it was built with).
std::string replayBuild();
// Replays `bytes` and compares the run with its claim and with `claimedScore`. Call from one thread
// of a process at a time (the server's checker processes do).
ReplayVerdict verifyReplay(std::string_view bytes, std::int64_t claimedScore);

} // namespace pellora::server
