// Settings: file, environment and flag parsing (see Settings.h for the order).
#include "Settings.h"

#include <nlohmann/json.hpp>

#include <sched.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace pellora::server {

namespace {

// A variable that is set but empty counts as unset, so it can't blank out a value from the
// settings file.
const char* env(const char* name) {
    const char* v = std::getenv(name);
    return (v && *v) ? v : nullptr;
}

// Copies the keys it finds into `out` and leaves the other fields as they were, so defaults
// survive a partial file. Returns an error message, or nothing on success.
std::optional<std::string> readFile(const std::string& path, Settings& out) {
    std::ifstream in(path);
    if (!in) return "cannot read settings file " + path;
    // With exceptions turned off, a syntax error yields a discarded value, which the next line
    // reports together with JSON that isn't an object.
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return "settings file " + path + " is not a JSON object";
    try {
        // Here and below, get throws when the JSON value can't convert to the asked type, such as
        // a string for the port. The handler at the end turns that into a message; fields read
        // before the bad one stay changed.
        if (j.contains("host")) out.host = j["host"].get<std::string>();
        if (j.contains("port")) out.port = j["port"].get<int>();
        if (j.contains("db")) out.db = j["db"].get<std::string>();
        if (j.contains("admin_key")) out.adminKey = j["admin_key"].get<std::string>();
        if (j.contains("admin_server")) out.adminServer = j["admin_server"].get<std::string>();
        if (j.contains("token_ttl_sec")) out.tokenTtlSec = j["token_ttl_sec"].get<std::int64_t>();
        if (j.contains("kdf_iterations")) out.kdfIterations = j["kdf_iterations"].get<int>();
        if (j.contains("threads")) out.threads = j["threads"].get<int>();
        if (j.contains("pool_size")) out.poolSize = j["pool_size"].get<int>();
        if (j.contains("sqlite_sync")) out.sqliteSync = j["sqlite_sync"].get<std::string>();
        if (j.contains("io_threads")) out.ioThreads = j["io_threads"].get<int>();
        if (j.contains("kdf_threads")) out.kdfThreads = j["kdf_threads"].get<int>();
        if (j.contains("idle_timeout_sec")) out.idleTimeoutSec = j["idle_timeout_sec"].get<int>();
        if (j.contains("head_timeout_sec")) out.headTimeoutSec = j["head_timeout_sec"].get<int>();
        if (j.contains("body_timeout_sec")) out.bodyTimeoutSec = j["body_timeout_sec"].get<int>();
        if (j.contains("max_connections")) out.maxConnections = j["max_connections"].get<int>();
        if (j.contains("max_queued")) out.maxQueued = j["max_queued"].get<int>();
        if (j.contains("signin_per_sec")) out.signinPerSec = j["signin_per_sec"].get<double>();
        if (j.contains("signin_burst")) out.signinBurst = j["signin_burst"].get<int>();
        if (j.contains("writes_per_sec")) out.writesPerSec = j["writes_per_sec"].get<double>();
        if (j.contains("writes_burst")) out.writesBurst = j["writes_burst"].get<int>();
        if (j.contains("store_key")) out.storeKey = j["store_key"].get<std::string>();
        if (j.contains("sandbox_store")) out.sandboxStore = j["sandbox_store"].get<bool>();
        if (j.contains("unchecked_scores")) out.uncheckedScores = j["unchecked_scores"].get<bool>();
        if (j.contains("ad_gem_cooldown_sec"))
            out.adGemCooldownSec = j["ad_gem_cooldown_sec"].get<std::int64_t>();
        if (j.contains("ad_reward_ttl_sec")) out.adRewardTtlSec = j["ad_reward_ttl_sec"].get<std::int64_t>();
        if (j.contains("access_log")) out.accessLog = j["access_log"].get<std::string>();
        if (j.contains("replay_checkers")) out.replayCheckers = j["replay_checkers"].get<int>();
        if (j.contains("replay_checker_path"))
            out.replayCheckerPath = j["replay_checker_path"].get<std::string>();
    } catch (const nlohmann::json::exception& e) {
        return "settings file " + path + ": " + e.what();
    }
    return std::nullopt;
}

// Accepts a decimal number only if it lies within lo to hi, both included. `out` may be written
// even when the result is false, so callers use it only after true.
bool toInt(const std::string& s, long long lo, long long hi, long long& out) {
    try {
        std::size_t used = 0;
        out = std::stoll(s, &used);
        // stoll stops at the first character that isn't a digit, so the count of characters used
        // must match the whole string: "80x" uses 2 of 3 and is refused.
        return used == s.size() && out >= lo && out <= hi;
    } catch (...) {
        // stoll throws both for text without a number and for one too large for long long; either
        // is simply not a valid value.
        return false;
    }
}

} // namespace

int defaultReplayCheckers() {
    // The cores this process may run on (a server pinned with taskset counts only those).
    cpu_set_t cores;
    CPU_ZERO(&cores);
    // If the affinity mask can't be read, the machine's thread count stands in. That may be 0 when
    // unknown, which the clamp below raises to 1; 2 cores give 2 checkers and 16 give 4.
    const int count = sched_getaffinity(0, sizeof cores, &cores) == 0
                          ? CPU_COUNT(&cores)
                          : static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(count, 1, 4);
}

// Goes through the sources from weakest to strongest, each overwriting `out`, and checks the
// result once at the end. The settings file has to be located first, although its name may come
// from a flag, because the other flags must override what it holds.
std::optional<std::string> loadSettings(const std::vector<std::string>& args, Settings& out,
                                        std::vector<std::string>& rest) {
    std::string file = env("PELLORA_SETTINGS") ? env("PELLORA_SETTINGS") : "";
    // Looks ahead for the file's name only; the last --settings wins, and it beats the environment
    // variable.
    for (std::size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "--settings") file = args[i + 1];
    if (!file.empty())
        if (auto err = readFile(file, out)) return err;

    // These come after the file and before the flags, so PELLORA_DB replaces the file's "db" and
    // --db replaces both.
    if (auto v = env("PELLORA_DB")) out.db = v;
    if (auto v = env("PELLORA_ADMIN_KEY")) out.adminKey = v;
    if (auto v = env("PELLORA_ADMIN_SERVER")) out.adminServer = v;
    if (auto v = env("PELLORA_STORE_KEY")) out.storeKey = v;

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the argument after the flag and moves `i` onto it, so the loop doesn't read the
        // value as a flag of its own. Call it once per flag; it gives nothing at the end of the
        // list.
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size()) return std::nullopt;
            return args[++i];
        };
        long long n = 0;
        if (a == "--settings") {
            // The file was already read above, so its name is just stepped over.
            ++i;
        } else if (a == "--host") {
            auto v = value();
            if (!v) return "--host needs a value";
            out.host = *v;
        } else if (a == "--port") {
            auto v = value();
            // The bounds given to toInt also make the narrowing to int below lossless; --threads
            // and --pool rely on the same.
            if (!v || !toInt(*v, 0, 65535, n)) return "--port needs a number from 0 to 65535";
            out.port = static_cast<int>(n);
        } else if (a == "--db") {
            auto v = value();
            if (!v) return "--db needs a SQLite file or a postgresql:// URL";
            out.db = *v;
        } else if (a == "--server") {
            auto v = value();
            if (!v) return "--server needs a URL";
            out.adminServer = *v;
        } else if (a == "--threads") {
            auto v = value();
            if (!v || !toInt(*v, 1, 4096, n)) return "--threads needs a number from 1 to 4096";
            out.threads = static_cast<int>(n);
        } else if (a == "--pool") {
            auto v = value();
            if (!v || !toInt(*v, 1, 1024, n)) return "--pool needs a number from 1 to 1024";
            out.poolSize = static_cast<int>(n);
        } else if (a == "--admin-key") {
            // Named here so that the flag stops the start with an explanation instead of landing
            // in `rest`.
            return "the admin key is read from PELLORA_ADMIN_KEY or the settings file, not from the command "
                   "line";
        } else if (a == "--store-key") {
            return "the store key is read from PELLORA_STORE_KEY or the settings file, not from the command "
                   "line";
        } else {
            // Unknown arguments keep their order, and the value of an unknown flag follows as an
            // entry of its own.
            rest.push_back(a);
        }
    }
    // From here on the merged values are tested, not each source: "threads": 0 in the file passes
    // if --threads 8 replaces it. An empty key is allowed and means the key isn't configured; only
    // a short one is an error.
    if (!out.adminKey.empty() && out.adminKey.size() < kAdminKeyMinBytes)
        return "the admin key must have at least " + std::to_string(kAdminKeyMinBytes) + " characters";
    if (!out.storeKey.empty() && out.storeKey.size() < kStoreKeyMinBytes)
        return "the store key must have at least " + std::to_string(kStoreKeyMinBytes) + " characters";
    // Must wait until all sources are merged, since the file may switch the sandbox on while the
    // store key comes from the environment.
    if (out.sandboxStore && out.storeKey.empty()) return "sandbox_store needs a store key";
    // A cooldown of 0 is valid and means no pause between rewards, but a reward needs at least one
    // second in which to be claimed.
    if (out.adGemCooldownSec < 0 || out.adRewardTtlSec < 1)
        return "ad_gem_cooldown_sec must not be negative and ad_reward_ttl_sec must be at least 1";
    if (out.sqliteSync != "FULL" && out.sqliteSync != "NORMAL" && out.sqliteSync != "EXTRA")
        return "sqlite_sync must be FULL, NORMAL or EXTRA";
    if (out.kdfIterations < 1000) return "kdf_iterations must be at least 1000";
    if (out.tokenTtlSec < 60) return "token_ttl_sec must be at least 60";
    if (out.ioThreads < 1 || out.kdfThreads < 1 || out.threads < 1)
        return "threads, io_threads and kdf_threads must be at least 1";
    if (out.idleTimeoutSec < 1 || out.headTimeoutSec < 1 || out.bodyTimeoutSec < 1)
        return "the timeouts must be at least 1 second";
    if (out.maxConnections < 1 || out.maxQueued < 1)
        return "max_connections and max_queued must be at least 1";
    if (out.replayCheckers < 1 || out.replayCheckers > kReplayCheckersMax)
        return "replay_checkers must be from 1 to " + std::to_string(kReplayCheckersMax);
    // A rate of 0 is allowed because it switches that limit off, while the burst must still be at
    // least 1.
    if (out.signinPerSec < 0 || out.writesPerSec < 0 || out.signinBurst < 1 || out.writesBurst < 1)
        return "rates must not be negative and bursts must be at least 1";
    return std::nullopt;
}

} // namespace pellora::server
