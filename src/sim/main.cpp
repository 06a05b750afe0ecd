// pellora-sim: plays whole runs headless with the bot and prints one JSON summary per run.
//
//   pellora-sim [--seed N] [--runs K] [--max-seconds S] [--data DIR] [--skin NAME] [--skill NAME]
//               [--player careful|good] [--record FILE] [--replay FILE]
//   pellora-sim --report DIR [--into FILE] [--traces FILE] [--jobs J] [--seed N] [--max-seconds S]
//               [--data DIR]
//
// Runs K seeds from N on (N, N + 1, ...); the exit status is 0 when every run started. --skin wears
// a skin by its key name (rockman, goldman, ...); --skill learns a key (hail, pet, ...) as the run
// starts, as its first level-up's choice; --player sets the bot's skill (the good player unless
// given). An unknown name is a usage error.
// --report DIR plays the balance report's cases (20 seeds each from N) in J worker processes (2 by
// default; the figures do not depend on J) and writes DIR/report.md and its charts; --into FILE
// also replaces the marked report section of that markdown page; --traces FILE keeps every run's
// trace (one line of JSON each, after its case's name and a tab) for a closer look.
// --record FILE plays one run (K must be 1) with the bot's input quantised as replays store it and
// writes its replay. --replay FILE plays a replay (the seed, profile and skill are the replay's) and
// prints its summary; a replay this build refuses, or one that does not end as it claims, prints its
// code (replay_malformed, replay_build, ...) on the error stream and exits with 3.
// Numbers are read strictly (a whole seed in 0..2^64-1, no exponent or nan); a bad flag prints the
// reason and the usage and exits 2; --help prints the usage and exits 0.
#include "assembly/RunReplay.h"
#include "assembly/runSimulator.h"
#include "foundation/EnumHelper.h"
#include "platform/Log.h"
#include "sim/balanceReport.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

// Whole numbers and seconds are read strictly: the whole text, in range, no exponent tricks that
// would turn 1e30 or nan into some other seed.
bool parseWhole(const char* text, std::uint64_t& out) {
    const std::string_view v(text);
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
    return !v.empty() && ec == std::errc{} && end == v.data() + v.size();
}

bool parseSeconds(const char* text, double& out) {
    const std::string_view v(text);
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
    return !v.empty() && ec == std::errc{} && end == v.data() + v.size() && std::isfinite(out) && out > 0;
}

constexpr const char* usageText =
    "usage: pellora-sim [--seed N] [--runs K] [--max-seconds S] [--data DIR] [--skin NAME] [--skill NAME] "
    "[--player careful|good] [--record FILE] [--replay FILE]\n"
    "       pellora-sim --report DIR [--into FILE] [--traces FILE] [--jobs J] [--seed N] [--max-seconds S] "
    "[--data DIR]\n";

int usage(const std::string& why) {
    std::fprintf(stderr, "pellora-sim: %s\n%s", why.c_str(), usageText);
    return 2;
}

int refuse(pellora::ReplayError error, const std::string& file) {
    std::fprintf(stderr, "pellora-sim: %s: %s\n", pellora::replayErrorCode(error), file.c_str());
    return 3;
}

// Plays the replay in `file` and prints its summary.
int replayFile(pellora::runSimulator& sim, const std::string& file) {
    using namespace pellora;
    ReplayError error = ReplayError::none;
    const auto replay = RunReplay::load(file, error);
    if (!replay) return refuse(error, file);
    if (replay->buildId != replayBuildId()) return refuse(ReplayError::otherBuild, file);
    const std::string data = sim.dataDir.empty() ? std::string(PELLORA_DEFAULT_DATA_DIR) : sim.dataDir;
    if (replay->tableDigest != tableDigest(data + "/tables")) return refuse(ReplayError::otherTables, file);
    RunOutcome outcome;
    const auto summary = sim.replay(*replay, outcome);
    std::printf("%s\n", summary.json().c_str());
    std::fflush(stdout);
    if (summary.cause == "no run") return 1;
    return outcome == replay->outcome ? 0 : refuse(ReplayError::mismatch, file);
}

} // namespace

int main(int argc, char** argv) {
    pellora::Log::setConsoleLevel(pellora::LogLevel::error);
    pellora::runSimulator sim;
    std::uint64_t seed = 1, runs = 1, jobs = 2;
    std::string recordFile, replayPath, reportDir, intoFile, tracesFile;
    bool maxGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(usageText, stdout);
            return 0;
        }
        if (i + 1 >= argc) return usage("option " + arg + " needs a value");
        const char* value = argv[++i];
        if (arg == "--data") {
            sim.dataDir = value;
        } else if (arg == "--record") {
            recordFile = value;
        } else if (arg == "--replay") {
            replayPath = value;
        } else if (arg == "--skin") {
            pellora::SkinKeyList skin{};
            if (!pellora::EnumHelper::tryParse(value, skin) || skin == pellora::SkinKeyList::max)
                return usage(std::string("unknown skin '") + value + "'");
            sim.skin = skin;
        } else if (arg == "--player") {
            pellora::botSkill skill{};
            if (!pellora::EnumHelper::tryParse(value, skill) || skill == pellora::botSkill::max)
                return usage(std::string("unknown player '") + value + "' (careful or good)");
            sim.bot = pellora::runBot::of(skill);
        } else if (arg == "--report") {
            reportDir = value;
        } else if (arg == "--into") {
            intoFile = value;
        } else if (arg == "--traces") {
            tracesFile = value;
        } else if (arg == "--jobs") {
            if (!parseWhole(value, jobs) || jobs < 1 || jobs > 64)
                return usage(std::string("--jobs needs a whole number from 1 to 64, not '") + value + "'");
        } else if (arg == "--skill") {
            pellora::SkillKeyList key{};
            if (!pellora::EnumHelper::tryParse(value, key) || key == pellora::SkillKeyList::max)
                return usage(std::string("unknown skill '") + value + "'");
            sim.firstSkill = key;
        } else if (arg == "--seed") {
            if (!parseWhole(value, seed))
                return usage(std::string("--seed needs a whole number from 0 to 2^64-1, not '") + value +
                             "'");
        } else if (arg == "--runs") {
            if (!parseWhole(value, runs) || runs < 1 || runs > 1000000)
                return usage(std::string("--runs needs a whole number from 1 to 1000000, not '") + value +
                             "'");
        } else if (arg == "--max-seconds") {
            if (!parseSeconds(value, sim.maxSeconds))
                return usage(std::string("--max-seconds needs a positive number of seconds, not '") + value +
                             "'");
            maxGiven = true;
        } else {
            return usage("unknown option '" + arg + "'");
        }
    }
    if (!reportDir.empty()) {
        if (!replayPath.empty() || !recordFile.empty())
            return usage("--report excludes --record and --replay");
        pellora::balanceReport report;
        report.dataDir = sim.dataDir;
        report.jobs = static_cast<int>(jobs);
        report.firstSeed = seed;
        report.into = intoFile;
        report.tracesFile = tracesFile;
        if (maxGiven) report.maxSeconds = sim.maxSeconds;
        std::string error;
        if (!report.write(reportDir, error)) {
            std::fprintf(stderr, "pellora-sim: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    if (!intoFile.empty() || !tracesFile.empty()) return usage("--into and --traces go with --report");
    if (!replayPath.empty())
        return recordFile.empty() ? replayFile(sim, replayPath)
                                  : usage("--record and --replay exclude each other");
    if (!recordFile.empty()) {
        if (runs != 1) return usage("--record writes one run: --runs must be 1");
        pellora::RunReplay replay;
        const auto summary = sim.record(seed, replay);
        std::printf("%s\n", summary.json().c_str());
        if (summary.cause == "no run") return 1;
        if (!replay.save(recordFile)) {
            std::fprintf(stderr, "pellora-sim: cannot write %s\n", recordFile.c_str());
            return 1;
        }
        return 0;
    }
    int status = 0;
    for (std::uint64_t k = 0; k < runs; ++k) {
        const auto summary = sim.run(seed + k);
        std::printf("%s\n", summary.json().c_str());
        std::fflush(stdout);
        if (summary.cause == "no run") status = 1;
    }
    return status;
}
