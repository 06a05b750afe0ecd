// pellora-replay-burst: a burst of players finishing their runs at once, against a real server.
//
// Records the bot's runs of seeds 1 to --replays (as the game records a player's), starts the
// pellora-server given as the first argument on a loopback port over a fresh SQLite file with
// --checkers replay checkers, signs in one account per run, then sends every run's score with its
// replay at the same moment, each on a connection of its own, and prints when each answer came:
// the time until the last is what the slowest player of the burst waited, and answers after the
// game's 10-second deadline are records the game gave up on.
//
//   pellora-replay-burst SERVER_BIN [--checkers N] [--replays N]
#include "ReplayVerifier.h"
#include "assembly/RunReplay.h"
#include "assembly/runSimulator.h"
#include "online/BackendManager.h"
#include "platform/Log.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <latch>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
const std::string kBoard = "/v1/leaderboards/Pellora-RANK-A01270B3-7AFED569";
constexpr double kGameDeadlineSec = 10;

// The server on a free port; its pid, and the port from its first line of output (0 on failure).
pid_t startServer(const std::string& bin, const std::string& dir, int& port) {
    int out[2];
    if (::pipe(out) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> args = {bin, "serve", "--host",           "127.0.0.1",  "--port",
                                     "0", "--db",  dir + "/server.db", "--settings", dir + "/settings.json"};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, bin.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    FILE* f = ::fdopen(out[0], "r");
    char line[256] = {};
    port = 0;
    if (f && std::fgets(line, sizeof line, f))
        if (const char* colon = std::strrchr(line, ':')) port = std::atoi(colon + 1);
    if (f) std::fclose(f);
    return pid;
}

// The processes `parent` started (its checkers: none for a server that checks in-process) and the
// largest peak resident memory (VmHWM, KiB) among them.
struct Children {
    int count = 0;
    long peakKib = 0;
};

Children childrenOf(pid_t parent) {
    Children out;
    std::error_code ec;
    for (const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(parent) + "/task", ec)) {
        std::ifstream children(task.path() / "children");
        pid_t child = 0;
        while (children >> child) {
            ++out.count;
            std::ifstream status("/proc/" + std::to_string(child) + "/status");
            std::string key;
            while (status >> key)
                if (key == "VmHWM:") {
                    long kib = 0;
                    status >> kib;
                    out.peakKib = std::max(out.peakKib, kib);
                }
        }
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: pellora-replay-burst SERVER_BIN [--checkers N] [--replays N]\n");
        return 2;
    }
    const std::string bin = argv[1];
    int checkers = 4, replays = 16;
    for (int i = 2; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--checkers") == 0) checkers = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--replays") == 0) replays = std::atoi(argv[i + 1]);
    }
    if (checkers < 1 || replays < 1) return 2;
    // The bot's runs are recorded here with the game's run code, which logs as it plays.
    pellora::Log::setConsoleLevel(pellora::LogLevel::warn);

    struct Run {
        std::string body;
        double playSeconds = 0;
        std::string token;
        int status = 0;
        double answeredSec = 0;
    };
    std::vector<Run> runs(static_cast<std::size_t>(replays));
    for (int i = 0; i < replays; ++i) {
        pellora::RunReplay r;
        pellora::runSimulator{}.record(static_cast<std::uint64_t>(i + 1), r);
        const std::int64_t score =
            1000 * static_cast<std::int64_t>(std::nearbyint(r.outcome.survivalSeconds)) + r.outcome.bossKills;
        runs[i].playSeconds = r.outcome.survivalSeconds;
        runs[i].body = nlohmann::json{{"score", score},
                                      {"build", pellora::server::replayBuild()},
                                      {"replay", pellora::BackendManager::base64(r.encode())},
                                      {"data", {{"_skin", 0}}}}
                           .dump();
    }

    char pattern[] = "/tmp/pellora-replay-burst-XXXXXX";
    if (!::mkdtemp(pattern)) return 1;
    const std::string dir = pattern;
    std::ofstream(dir + "/settings.json") << nlohmann::json{
        {"replay_checkers", checkers},
        {"kdf_iterations", 1000},
        {"signin_per_sec", 0},
        {"writes_per_sec", 0}}.dump();
    int port = 0;
    const pid_t server = startServer(bin, dir, port);
    if (server <= 0 || port <= 0) {
        std::fprintf(stderr, "pellora-replay-burst: %s did not start\n", bin.c_str());
        return 1;
    }
    for (int i = 0; i < replays; ++i) {
        httplib::Client client("127.0.0.1", port);
        const std::string device = "burst-device-" + std::to_string(i) + "-0000";
        auto res = client.Post(
            "/v1/auth/signin",
            nlohmann::json{{"device_id", device}, {"device_secret", "secret-of-the-burst-0001"}}.dump(),
            "application/json");
        if (!res || res->status != 200) {
            std::fprintf(stderr, "pellora-replay-burst: sign-in failed\n");
            ::kill(server, SIGKILL);
            return 1;
        }
        runs[i].token = nlohmann::json::parse(res->body)["token"];
    }

    // Every connection is open and waiting before the burst is let go.
    std::latch ready(replays + 1);
    Clock::time_point start;
    std::vector<std::thread> threads;
    for (Run& run : runs)
        threads.emplace_back([&, p = &run] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_read_timeout(120);
            client.Get("/v1/health");
            ready.arrive_and_wait();
            auto res = client.Post(kBoard + "/replays", {{"Authorization", "Bearer " + p->token}}, p->body,
                                   "application/json");
            p->answeredSec = std::chrono::duration<double>(Clock::now() - start).count();
            p->status = res ? res->status : -1;
        });
    start = Clock::now();
    ready.arrive_and_wait();
    for (auto& t : threads)
        t.join();

    const Children checkerProcesses = childrenOf(server);
    ::kill(server, SIGTERM);
    ::waitpid(server, nullptr, 0);
    std::filesystem::remove_all(dir);

    std::vector<double> times;
    double play = 0;
    int accepted = 0, late = 0;
    for (const Run& r : runs) {
        times.push_back(r.answeredSec);
        play += r.playSeconds;
        accepted += r.status == 200;
        late += r.answeredSec > kGameDeadlineSec;
    }
    std::sort(times.begin(), times.end());
    std::printf("{\"checkers_asked\":%d,\"checker_processes\":%d,\"replays\":%d,\"play_seconds\":%.1f,"
                "\"accepted\":%d,"
                "\"first_answer_s\":%.3f,\"median_answer_s\":%.3f,\"last_answer_s\":%.3f,"
                "\"after_game_deadline\":%d,\"checker_peak_rss_kib\":%ld}\n",
                checkers, checkerProcesses.count, replays, play, accepted, times.front(),
                times[times.size() / 2], times.back(), late, checkerProcesses.peakKib);
    return accepted == replays ? 0 : 1;
}
