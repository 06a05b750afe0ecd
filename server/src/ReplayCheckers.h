// ReplayCheckers: the pool of processes that check replays, so that several run at once.
//
// A replay's check plays the run with the game's run code, which keeps process-wide state (the
// engine, its clock and random generator, the tables): two checks cannot share a process. So each
// check runs in a checker, a long-lived child process (the program pellora-replay-checker, built
// from the same sources as the server, ReplayCheckerMain.cpp) that plays one run at a time; the
// pool keeps `count` of them, and the replay lane has as many threads, each borrowing a free
// checker for its check. A job goes to the checker's standard input and its verdict comes back on
// descriptor 3, both as frames (ReplayFrames.h), so nothing the run code prints can pass for a
// verdict.
//
// Why spawned programs and not fork(): the pool starts (and replaces checkers) while the server
// already runs threads, and a forked copy of a process with threads may find a lock held by a
// thread that no longer exists there. posix_spawn runs no code of ours between the clone and the
// exec, so it is safe from any thread; and a checker holds only the run code, none of the server's
// sockets, database connections or memory (every descriptor but its two pipes and the standard
// streams is closed in it).
//
// Faults of a hostile replay stay in its checker: one that crashes, writes what is not a verdict,
// or has not answered within `limit` is killed and replaced at once, and its check fails (the route
// answers it as a fault of the server, 500 internal, and charges the account the time it took).
// A checker that ended between checks is replaced before it is given one. The server's end stops
// the checkers (their input closes, then they are killed); a server that is itself killed leaves
// none behind: each checker asks to be killed with the thread that started it
// (PR_SET_PDEATHSIG), ends when its input closes, and has a timer of its own on every check.
//
// Cost: a process per checker (about 10 MiB resident when idle, 17 MiB at its peak over a bot
// run), started once; a check pays two pipe copies of a replay (at most 160 KiB) and two context
// switches.
#pragma once

#include "ReplayVerifier.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace pellora::server {

class ReplayCheckers {
public:
    // Starts `count` checkers running `program`. Throws std::runtime_error when one cannot start
    // (the program is missing, or it is of another build than this server).
    ReplayCheckers(std::string program, int count, std::chrono::milliseconds limit);
    // Stops every checker; call when no check is running.
    ~ReplayCheckers();
    ReplayCheckers(const ReplayCheckers&) = delete;
    ReplayCheckers& operator=(const ReplayCheckers&) = delete;

    // Checks one replay on a free checker (waiting for one when all are busy). A failed check (the
    // checker crashed, hung or answered nonsense) is a verdict with code "internal", status 500,
    // and the wall time it took as its CPU seconds.
    ReplayVerdict check(std::string_view bytes, std::int64_t claimedScore);

    // The running checkers' process ids, for the operator's tools and the tests.
    std::vector<pid_t> pids();

private:
    struct Checker {
        pid_t pid = -1;
        int input = -1;  // the write end of the checker's standard input
        int output = -1; // the read end of its descriptor 3
        bool busy = false;
    };

    // Starts a checker in `c`; false (with `c` left stopped and the reason in `why`) when it failed.
    bool start(Checker& c, std::string& why);
    // Kills the checker, collects it and closes its pipes; `why` (when not empty) is logged with how
    // it ended.
    void stop(Checker& c, const std::string& why);
    // True while the process runs (a checker that ended is collected here).
    bool alive(Checker& c);

    std::string program_;
    std::chrono::milliseconds limit_;
    std::mutex mutex_;
    std::condition_variable freed_;
    std::vector<Checker> checkers_;
};

// Where the checker program is: `configured` when set, else pellora-replay-checker beside the
// running executable.
std::string replayCheckerProgram(const std::string& configured);

// The most a check may take: what one account may spend on checks at once (ReplayBudget), and far
// over what the longest run needs (a four-hour run checks in about ten seconds).
inline constexpr std::chrono::seconds kReplayCheckLimit{30};

} // namespace pellora::server
