// The replay checkers: real checker processes give the verdicts the check itself gives; as many
// checks as checkers are in flight at once and a burst of that many finished runs is accepted
// within the game's deadline; a checker that hangs is killed at the time limit, one killed in the
// middle of a check fails that check with the server's error and is replaced for the next; a
// checker that is missing or of another build stops the server at start; their number is a
// setting; and a server that is stopped, even with SIGKILL, leaves no checker behind.
#include "ReplayCheckers.h"
#include "RecordedRun.h"
#include "ServerProcess.h"
#include "TestServer.h"

#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <thread>

namespace pellora::server::test {
namespace {

using namespace std::chrono_literals;

const std::string kBoard = "/v1/leaderboards/Pellora-RANK-A01270B3-7AFED569";
const std::string kChecker = std::filesystem::path(PELLORA_REPLAY_CHECKER_BIN).filename().string();

// Waits (up to a generous bound, as a guard against a hang, not a measure) until `done` holds.
bool eventually(const std::function<bool()>& done, std::chrono::milliseconds bound = 20s) {
    const auto until = std::chrono::steady_clock::now() + bound;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

std::vector<pid_t> myCheckers() {
    std::vector<pid_t> pids = childrenRunning(::getpid(), kChecker);
    std::sort(pids.begin(), pids.end());
    return pids;
}

// ---- The pool on its own ------------------------------------------------------------------------

TEST(ReplayCheckers, AVerdictFromACheckerIsTheVerdictOfTheCheckItself) {
    struct Case {
        const char* name;
        std::function<std::string()> bytes;
        std::int64_t scoreChange;
    };
    const Case cases[] = {
        {"a valid run", [] { return recorded().encode(); }, 0},
        {"another score", [] { return recorded().encode(); }, 1000},
        {"a flipped byte",
         [] {
             std::string b = recorded().encode();
             b[b.size() / 2] ^= 1;
             return b;
         },
         0},
        {"another build",
         [] {
             pellora::RunReplay r = recorded();
             r.buildId = "pellora 0.0.9";
             return r.encode();
         },
         0},
        {"too large", [] { return std::string(kReplayBytesMax + 1, 'x'); }, 0},
    };
    ReplayCheckers pool(PELLORA_REPLAY_CHECKER_BIN, 2, kReplayCheckLimit);
    for (const Case& c : cases) {
        const std::string bytes = c.bytes();
        const std::int64_t score = scoreOf(recorded()) + c.scoreChange;
        const ReplayVerdict here = verifyReplay(bytes, score);
        const ReplayVerdict there = pool.check(bytes, score);
        EXPECT_EQ(there.code, here.code) << c.name;
        EXPECT_EQ(there.status, here.status) << c.name;
        EXPECT_EQ(there.score, here.score) << c.name;
        EXPECT_EQ(there.playSeconds, here.playSeconds) << c.name;
    }
}

TEST(ReplayCheckers, AHungCheckerIsKilledAtTheTimeLimitAndReplaced) {
    // A limit that a live check of the recorded run meets even in the sanitizer build.
    ReplayCheckers pool(PELLORA_REPLAY_CHECKER_BIN, 1, 5s);
    const pid_t hung = pool.pids().at(0);
    ::kill(hung, SIGSTOP); // it takes the job and never answers
    const ReplayVerdict failed = pool.check(recorded().encode(), scoreOf(recorded()));
    EXPECT_EQ(failed.status, 500);
    EXPECT_EQ(failed.code, "internal");
    EXPECT_GE(failed.cpuSeconds, 5.0); // the account is charged the time the check held a checker
    EXPECT_TRUE(processEnded(hung));
    ASSERT_EQ(pool.pids().size(), 1u);
    EXPECT_NE(pool.pids()[0], hung);
    EXPECT_EQ(pool.check(recorded().encode(), scoreOf(recorded())).code, "ok");
}

TEST(ReplayCheckers, ACheckerThatEndedBetweenChecksIsReplacedWithoutFailingACheck) {
    ReplayCheckers pool(PELLORA_REPLAY_CHECKER_BIN, 1, kReplayCheckLimit);
    const pid_t first = pool.pids().at(0);
    ::kill(first, SIGKILL);
    ASSERT_TRUE(eventually([&] { return processEnded(first); }));
    EXPECT_EQ(pool.check(recorded().encode(), scoreOf(recorded())).code, "ok");
    ASSERT_EQ(pool.pids().size(), 1u);
    EXPECT_NE(pool.pids()[0], first);
}

TEST(ReplayCheckers, APoolWhoseProgramIsNotACheckerOfThisBuildDoesNotStart) {
    const char* programs[] = {"/nonexistent/pellora-replay-checker", "/bin/true"};
    for (const char* program : programs) {
        EXPECT_THROW(ReplayCheckers(program, 2, kReplayCheckLimit), std::runtime_error) << program;
        EXPECT_TRUE(myCheckers().empty()) << program;
    }
}

// ---- The pool behind the route ------------------------------------------------------------------

class CheckerPoolTest : public ServerTest {
protected:
    static constexpr int kCheckers = 4;
    void configure(Settings& s) override { s.replayCheckers = kCheckers; }

    // Sends seed 1's run as `p`'s score on a connection of its own, waiting for the answer no longer
    // than the game does (10 s).
    std::future<Reply> submitAsync(const Player& p) {
        const std::string body = nlohmann::json{
            {"score", scoreOf(recorded())},
            {"build", replayBuild()},
            {"replay", base64(recorded().encode())},
            {"data", {{"_skin", 0}}}}.dump();
        return std::async(std::launch::async, [port = port(), body, token = p.token] {
            httplib::Client client("127.0.0.1", port);
            client.set_read_timeout(10);
            auto res = client.Post(kBoard + "/replays", {{"Authorization", "Bearer " + token}}, body,
                                   "application/json");
            Reply r;
            r.status = res ? res->status : -1;
            if (res) r.body = nlohmann::json::parse(res->body, nullptr, false);
            return r;
        });
    }

    // Every checker of `pids` holds a job it has not read yet: the checks are in flight together.
    static bool allHoldAJob(const std::vector<pid_t>& pids) {
        return std::all_of(pids.begin(), pids.end(), [](pid_t pid) { return pendingInput(pid) > 0; });
    }
};

TEST_P(CheckerPoolTest, ABurstOfAsManyRunsAsCheckersIsInFlightAtOnceAndAllAccepted) {
    const std::vector<pid_t> pids = myCheckers();
    ASSERT_EQ(pids.size(), static_cast<std::size_t>(kCheckers));
    std::vector<Player> players;
    for (int i = 0; i < kCheckers; ++i)
        players.push_back(player("device-burst-000" + std::to_string(i), "눈사람"));
    // Held still, the checkers take the burst's jobs without answering: each must get one.
    for (pid_t pid : pids)
        ::kill(pid, SIGSTOP);
    std::vector<std::future<Reply>> replies;
    for (const Player& p : players)
        replies.push_back(submitAsync(p));
    const bool together = eventually([&] { return allHoldAJob(pids); }, 8s);
    for (pid_t pid : pids)
        ::kill(pid, SIGCONT);
    EXPECT_TRUE(together) << "the burst's checks were not all handed to checkers at once";
    for (auto& reply : replies) {
        const Reply r = reply.get();
        EXPECT_EQ(r.status, 200) << r.body.dump();
        EXPECT_TRUE(r.body.contains("verified") && r.body["verified"] == true) << r.body.dump();
    }
    EXPECT_EQ(myCheckers(), pids);
}

TEST_P(CheckerPoolTest, ACheckerKilledInTheMiddleOfACheckFailsItAndTheNextCheckSucceeds) {
    const Player p = player("device-killed-0001", "눈사람");
    const std::vector<pid_t> before = myCheckers();
    ASSERT_EQ(before.size(), static_cast<std::size_t>(kCheckers));
    for (pid_t pid : before)
        ::kill(pid, SIGSTOP);
    auto reply = submitAsync(p);
    pid_t busy = -1;
    ASSERT_TRUE(eventually([&] {
        for (pid_t pid : before)
            if (pendingInput(pid) > 0) busy = pid;
        return busy > 0;
    }));
    ::kill(busy, SIGKILL);
    for (pid_t pid : before)
        if (pid != busy) ::kill(pid, SIGCONT);
    const Reply failed = reply.get();
    EXPECT_EQ(failed.status, 500) << failed.body.dump();
    EXPECT_EQ(failed.code(), "internal");
    EXPECT_EQ(get(kBoard + "/me", p.token).body["ranking"], -1);

    const std::vector<pid_t> after = myCheckers();
    EXPECT_EQ(after.size(), static_cast<std::size_t>(kCheckers));
    EXPECT_EQ(std::count(after.begin(), after.end(), busy), 0);
    for (int i = 0; i < kCheckers; ++i) { // whichever checker it lands on, the replacement included
        const Reply ok = submitAsync(p).get();
        EXPECT_EQ(ok.status, 200) << ok.body.dump();
    }
    EXPECT_EQ(get(kBoard + "/me", p.token).body["score"], scoreOf(recorded()));
}

INSTANTIATE_TEST_SUITE_P(Storage, CheckerPoolTest, ::testing::Values(std::string("sqlite")), storageName);

// ---- The setting --------------------------------------------------------------------------------

TEST(ReplayCheckerSettings, TheNumberOfCheckersIsFromOneToSixtyFourAndDefaultsToTheCoresUpToFour) {
    struct Case {
        std::string file;
        bool ok;
        int checkers;
    };
    cpu_set_t mine; // the cores this test may run on (a run under taskset counts only those)
    CPU_ZERO(&mine);
    ASSERT_EQ(sched_getaffinity(0, sizeof mine, &mine), 0);
    const int cores = std::clamp(CPU_COUNT(&mine), 1, 4);
    const Case cases[] = {
        {"{}", true, cores},
        {R"({"replay_checkers": 2})", true, 2},
        {R"({"replay_checkers": 64})", true, 64},
        {R"({"replay_checkers": 0})", false, 0},
        {R"({"replay_checkers": 65})", false, 0},
        {R"({"replay_checkers": "2"})", false, 0},
    };
    char pattern[] = "/tmp/pellora-checker-settings-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string path = std::string(pattern) + "/settings.json";
    for (const Case& c : cases) {
        std::ofstream(path) << c.file;
        Settings s;
        std::vector<std::string> rest;
        const auto error = loadSettings({"--settings", path}, s, rest);
        EXPECT_EQ(!error.has_value(), c.ok) << c.file;
        if (c.ok) {
            EXPECT_EQ(s.replayCheckers, c.checkers) << c.file;
        }
    }
    std::filesystem::remove_all(pattern);
}

// ---- The server process -------------------------------------------------------------------------

TEST(ReplayCheckerProcesses, AServerStoppedOrKilledLeavesNoCheckerBehind) {
    char pattern[] = "/tmp/pellora-checkers-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    std::ofstream(dir + "/settings.json") << R"({"replay_checkers": 3})";
    for (int sig : {SIGTERM, SIGKILL}) {
        ServerProcess server(dir + "/server.db", {"--settings", dir + "/settings.json"});
        ASSERT_GT(server.port(), 0);
        const std::vector<pid_t> pids = childrenRunning(server.pid(), kChecker);
        ASSERT_EQ(pids.size(), 3u) << strsignal(sig);
        // One held still, as a hung check holds it: it never reads that its input closed.
        ::kill(pids[0], SIGSTOP);
        server.kill(sig);
        for (pid_t pid : pids)
            EXPECT_TRUE(eventually([&] { return processEnded(pid); }))
                << strsignal(sig) << ": checker " << pid;
    }
    std::filesystem::remove_all(dir);
}

TEST(ReplayCheckerProcesses, AServerWhoseCheckersCannotStartDoesNotServe) {
    char pattern[] = "/tmp/pellora-checkers-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    std::ofstream(dir + "/settings.json")
        << R"({"replay_checker_path": "/nonexistent/pellora-replay-checker"})";
    ServerProcess server(dir + "/server.db", {"--settings", dir + "/settings.json"});
    EXPECT_EQ(server.port(), 0); // it never said it was listening
    EXPECT_TRUE(eventually([&] { return !server.running(); }));
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace pellora::server::test
