// pellora-soak: many players against one pellora-server that is killed and restarted on a timer,
// then a check that nothing acknowledged was lost or granted twice.
//
//   pellora-soak [--players N] [--seconds S] [--kill-every S] [--down S] [--bot-runs K]
//
// The runs are the bot's: K whole runs played first at the fixed step by runSimulator (seeds 1 to
// K). Each player then replays their outcomes in turn as its own runs, each lasting the wall time
// the bot took, stretched by the players sharing this machine's cores (so 200 players on 9 cores
// play as 200 bots would there). What a player sends around its runs is the game's own traffic
// (SoakPlayer). Beside them an operator sends gifts to random players through the admin API, ten
// a second. Every `kill-every` seconds the server gets SIGKILL and, `down` seconds later (2 by
// default, a supervisor's restart delay), is started again on the same port and database; clients
// are not told and see cut-off and refused calls meanwhile, as they would.
//
// At the end the players finish their calls in flight, the server stays up, and the store is read
// through the admin API: every acknowledged save must be the account's record or older than it
// (a whole save replaces the last), every acknowledged score must be on its board or beaten by one
// that was sent, every acknowledged gift must be in its mailbox exactly once, every entry a claim
// granted must be marked used, granted by no other claim, and every entry the server used must
// have been granted (a claim whose answer was lost is sent again with its claim key) unless its
// claim was still waiting to be sent again at the end. The figures go to standard output;
// the exit code is 0 only with nothing lost and nothing granted twice.
#include "SoakCheck.h"
#include "SoakPlayer.h"

#include "assembly/RunReplay.h"
#include "assembly/runSimulator.h"
#include "foundation/DataManager.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "support/ServerProcess.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <random>
#include <sched.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace pellora;
using namespace pellora::soak;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

const std::string kAdminKey = "soak-admin-key-0123456789abcdef0123";

struct Options {
    int players = 200;
    double seconds = 600;
    double killEvery = 60;
    double downSeconds = 2;
    int botRuns = 8;
};

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        auto whole = [&](int& out, int low) {
            const char* end = v ? v + std::char_traits<char>::length(v) : nullptr;
            return v && std::from_chars(v, end, out).ptr == end && out >= low;
        };
        auto seconds = [&](double& out) {
            const char* end = v ? v + std::char_traits<char>::length(v) : nullptr;
            return v && std::from_chars(v, end, out).ptr == end && out > 0;
        };
        bool ok = false;
        if (a == "--players")
            ok = whole(o.players, 1);
        else if (a == "--seconds")
            ok = seconds(o.seconds);
        else if (a == "--kill-every")
            ok = seconds(o.killEvery);
        else if (a == "--down")
            ok = seconds(o.downSeconds);
        else if (a == "--bot-runs")
            ok = whole(o.botRuns, 1);
        if (!ok) {
            std::fprintf(
                stderr,
                "usage: pellora-soak [--players N] [--seconds S] [--kill-every S] [--down S] [--bot-runs K]\n"
                "(bad or unknown option '%s')\n",
                a.c_str());
            return false;
        }
        ++i;
    }
    return true;
}

int coresHere() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return std::max(1, CPU_COUNT(&set));
}

// ---- The operator --------------------------------------------------------------------------------

// Sends a 5-gem gift to a random signed-in player every 100 ms until stopped.
class Operator {
public:
    Operator(std::string url, long& requests) : url_(std::move(url)), requests_(requests) {}
    void offer(const std::string& uid) {
        std::lock_guard lock(mutex_);
        uids_.push_back(uid);
    }
    void start() {
        thread_ = std::thread([this] { loop(); });
    }
    void stop() {
        stopping_ = true;
        if (thread_.joinable()) thread_.join();
    }
    const std::vector<Gift>& gifts() const { return gifts_; }

private:
    void loop() {
        httplib::Client client(url_);
        client.set_connection_timeout(3);
        client.set_read_timeout(10);
        client.set_keep_alive(true);
        std::mt19937 pick(7);
        for (long n = 0; !stopping_; ++n) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            std::string uid;
            {
                std::lock_guard lock(mutex_);
                if (uids_.empty()) continue;
                uid = uids_[std::uniform_int_distribution<std::size_t>(0, uids_.size() - 1)(pick)];
            }
            Gift g{uid, "soak" + std::to_string(n), false};
            const nlohmann::json body{{"to", uid},
                                      {"item_code", "gem"},
                                      {"item_count", 5},
                                      {"message", g.key + "/점검 보상/0/5/0"}};
            const auto res =
                client.Post("/v1/admin/gifts", {{"X-Admin-Key", kAdminKey}}, body.dump(), "application/json");
            ++requests_;
            g.acked = res && res->status / 100 == 2;
            gifts_.push_back(std::move(g));
        }
    }

    std::string url_;
    long& requests_;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::vector<std::string> uids_;
    std::vector<Gift> gifts_;
};

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) return 2;
    Log::setConsoleLevel(LogLevel::error);

    // The bot's runs, played first at the fixed step.
    std::vector<RunResult> runs;
    runSimulator sim;
    for (int seed = 1; seed <= o.botRuns; ++seed) {
        RunReplay replay;
        const SimSummary s = sim.record(static_cast<std::uint64_t>(seed), replay);
        const int seconds = static_cast<int>(std::nearbyint(s.survivalSeconds));
        runs.push_back({seconds, s.bossKills, s.coins, s.gems, s.wallSeconds, replay.encode()});
    }
    // The players' profiles read the status table as the game's do.
    Resources::setDataDir(PELLORA_DEFAULT_DATA_DIR);
    if (!DataManager::LoadTableData()) {
        std::fprintf(stderr, "pellora-soak: the data tables did not load\n");
        return 1;
    }
    const int cores = coresHere();
    const double stretch = std::max(1.0, static_cast<double>(o.players) / cores);
    for (RunResult& r : runs)
        r.wallSeconds *= stretch;

    const fs::path folder = fs::temp_directory_path() / ("pellora-soak-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    // The server's log (its replay checks play whole runs and say so) and the clients' errors go to
    // a file; standard output keeps the soak's own lines and the figures.
    const fs::path logFile = folder / "server.log";
    if (FILE* log = std::freopen(logFile.c_str(), "w", stderr); !log) return 1;
    int code = 1;
    {
        // Production settings but two: a cheap secret hash (the soak signs 200 devices in at once
        // and measures writes, not sign-ins), and a sign-in rate per address that lets 200 devices
        // sign in from the one loopback address their players share here.
        test::ServerProcess server(folder, {{"kdf_iterations", 1000},
                                            {"admin_key", kAdminKey},
                                            {"signin_per_sec", 1000},
                                            {"signin_burst", 1000}});
        if (!server.start()) {
            std::printf("pellora-soak: %s did not come up (its log: %s)\n", PELLORA_SERVER_BIN,
                        logFile.c_str());
            return 1;
        }
        Settings settings;
        settings.serverUrl = server.url();
        CallTally tally;
        long operatorRequests = 0;
        Operator op(server.url(), operatorRequests);
        std::vector<std::unique_ptr<SoakPlayer>> players;
        std::vector<bool> offered(static_cast<std::size_t>(o.players), false);
        for (int i = 0; i < o.players; ++i)
            players.push_back(std::make_unique<SoakPlayer>(i, settings, runs, tally));
        op.start();

        const auto begin = Clock::now();
        const auto end =
            begin + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(o.seconds));
        const auto every =
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(o.killEvery));
        const auto down =
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(o.downSeconds));
        auto nextKill = begin + every;
        bool killed = false;
        Clock::time_point backAt{};
        int restarts = 0;
        bool serverUp = true;
        for (auto now = Clock::now(); now < end || killed; now = Clock::now()) {
            if (!killed && now >= nextKill && now < end) {
                server.kill();
                killed = true;
                backAt = now + down;
                nextKill += every;
            }
            if (killed && now >= backAt) {
                serverUp = server.restart();
                if (!serverUp) std::printf("pellora-soak: the server did not come back\n");
                ++restarts;
                killed = false;
                if (!serverUp) break;
            }
            for (std::size_t i = 0; i < players.size(); ++i) {
                players[i]->update(now);
                if (!offered[i] && !players[i]->ledger().uid.empty()) {
                    op.offer(players[i]->ledger().uid);
                    offered[i] = true;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        op.stop();
        for (auto& p : players)
            p->stop();
        // The calls in flight finish (each within the settings' time-outs).
        const auto drain = Clock::now() + std::chrono::seconds(60);
        for (bool busy = true; busy && Clock::now() < drain;) {
            busy = false;
            for (auto& p : players) {
                p->update(Clock::now());
                busy = busy || !p->idle();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        const double elapsed = std::chrono::duration<double>(Clock::now() - begin).count();

        std::vector<PlayerLedger> ledgers;
        for (const auto& p : players)
            ledgers.push_back(p->ledger());
        long signedIn = 0, claimsSentAgain = 0;
        for (const PlayerLedger& l : ledgers) {
            signedIn += !l.uid.empty();
            claimsSentAgain += l.claimsSentAgain;
        }
        const Findings f = serverUp
                               ? checkStore(server.url(), kAdminKey,
                                            {settings.rankCode, settings.staticRankCode}, ledgers, op.gifts())
                               : Findings{};
        const nlohmann::json report = {{"players", o.players},
                                       {"signed_in", signedIn},
                                       {"seconds", std::nearbyint(elapsed)},
                                       {"cores", cores},
                                       {"bot_runs", o.botRuns},
                                       {"requests", tally.sent + operatorRequests},
                                       {"answered", tally.answered},
                                       {"refused", tally.refused},
                                       {"unanswered", tally.lost},
                                       {"restarts", restarts},
                                       {"down_seconds_each", o.downSeconds},
                                       {"acknowledged_writes", f.acknowledged()},
                                       {"acknowledged",
                                        {{"saves", f.ackedSaves},
                                         {"scores", f.ackedScores},
                                         {"gifts", f.ackedGifts},
                                         {"claims", f.grantedClaims}}},
                                       {"lost", f.lost()},
                                       {"lost_by_kind",
                                        {{"saves", f.lostSaves},
                                         {"scores", f.lostScores},
                                         {"gifts", f.lostGifts},
                                         {"claims", f.grantsNotUsed},
                                         {"claim_answers", f.usedNotGranted}}},
                                       {"granted_twice", f.twice()},
                                       {"claims_sent_again", claimsSentAgain},
                                       {"claims_unsettled", f.claimsUnsettled},
                                       {"server_up_at_end", serverUp}};
        std::printf("%s\n", report.dump(2).c_str());
        code = serverUp && f.lost() == 0 && f.twice() == 0 && signedIn == o.players ? 0 : 1;
    }
    // A soak that found something keeps the server's database and log for a look.
    if (code == 0)
        fs::remove_all(folder);
    else
        std::printf("pellora-soak: the server's database and log are kept in %s\n", folder.c_str());
    return code;
}
