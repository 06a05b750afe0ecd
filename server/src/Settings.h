// Settings: what the server and the admin client are configured with.
//
// Sources, later ones winning: built-in defaults, a JSON settings file (--settings FILE or
// PELLORA_SETTINGS), environment variables, then command-line flags. The admin key has no
// default and is never taken from the command line (it would show in the process list); it
// comes from PELLORA_ADMIN_KEY or the settings file's "admin_key". Without one the admin API is
// switched off.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pellora::server {

// The replay checkers a server starts unless told otherwise: one per core it may run on, at most four (a
// burst of finished runs is checked four at a time; more would take cores from the request workers).
int defaultReplayCheckers();

struct Settings {
    std::string host = "127.0.0.1";
    int port = 8080;
    std::string db = "pellora-server.db"; // a SQLite file, or a postgresql:// URL
    std::string adminKey;
    std::string adminServer = "http://127.0.0.1:8080"; // where `admin` commands send requests
    std::int64_t tokenTtlSec = 7 * 24 * 3600;
    int kdfIterations = 200'000;
    int threads = 32;  // request workers: requests handled at once (connections cost none)
    int poolSize = 16; // database connections
    std::string sqliteSync = "FULL";

    // The HTTP layer.
    int ioThreads = 4;  // threads running connection I/O (and the in-memory leaderboard reads)
    int kdfThreads = 2; // sign-in workers (the secret's key derivation runs there, apart)
    int idleTimeoutSec = 60;
    int headTimeoutSec = 10;
    int bodyTimeoutSec = 30;
    int maxConnections = 20'000;
    // Requests waiting for a worker, at most; past it a request is answered 503 server_busy at once.
    // Each waiting request holds its body (up to 256 KiB), so this also bounds their memory.
    int maxQueued = 1024;

    // Rate limits, as a steady rate and a burst (0 switches one off).
    double signinPerSec = 5; // per client address
    int signinBurst = 20;
    double writesPerSec = 50; // per account: PUT and POST calls of a signed-in player
    int writesBurst = 200;

    // The store. store_key signs and checks purchase receipts; it has no default and, like the admin
    // key, comes only from PELLORA_STORE_KEY or the settings file. Without it no self-sent currency
    // gift can be verified, so all of them are refused. The sandbox store completes purchases
    // without payment (local play and tests) and must stay off where real money is taken.
    std::string storeKey;
    bool sandboxStore = false;
    // The unchecked POST /v1/leaderboards/<code>/scores of earlier builds: off, it answers 426
    // update_required (scores come with the replay of their run, to /replays). On, it records any
    // score as sent: for tests and local tools that fill a board with made-up scores, never where
    // players play.
    bool uncheckedScores = false;
    std::int64_t adGemCooldownSec = 30 * 60; // between two ad rewards of one account
    std::int64_t adRewardTtlSec = 10 * 60;   // an issued ad reward must be claimed within this

    std::string accessLog; // file to append one line per request to; "-" is standard output

    // Replay checks: processes checking one replay each at a time, so this many run at once
    // (ReplayCheckers.h). The program is pellora-replay-checker beside the server's executable
    // unless a path is set.
    int replayCheckers = defaultReplayCheckers();
    std::string replayCheckerPath;
};

// Fills `out` from the sources above. `args` are the flags after the command word; the ones
// this function does not know are left in `rest` (the admin commands' own arguments).
// Returns an error message, or nothing on success.
std::optional<std::string> loadSettings(const std::vector<std::string>& args, Settings& out,
                                        std::vector<std::string>& rest);

inline constexpr std::size_t kAdminKeyMinBytes = 16;
inline constexpr std::size_t kStoreKeyMinBytes = 32;
inline constexpr int kReplayCheckersMax = 64;

} // namespace pellora::server
