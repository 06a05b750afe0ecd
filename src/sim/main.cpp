// pellora-sim: plays whole runs headless with the bot and prints one JSON summary per run.
//
//   pellora-sim [--seed N] [--runs K] [--max-seconds S] [--data DIR] [--skin NAME] [--skill NAME]
//               [--record FILE] [--replay FILE]
//
// Runs K seeds from N on (N, N + 1, ...); the exit status is 0 when every run started. --skin wears
// a skin by its key name (rockman, goldman, ...); --skill learns a key (hail, pet, ...) as the run
// starts, as its first level-up's choice. An unknown name is a usage error.
// --record FILE plays one run (K must be 1) with the bot's input quantised as replays store it and
// writes its replay. --replay FILE plays a replay (the seed, profile and skill are the replay's) and
// prints its summary; a replay this build refuses, or one that does not end as it claims, prints its
// code (replay_malformed, replay_build, ...) on the error stream and exits with 3.
#include "assembly/RunReplay.h"
#include "assembly/runSimulator.h"
#include "foundation/EnumHelper.h"
#include "platform/Log.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool parseNumber(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end && *end == '\0' && end != text;
}

int usage() {
    std::fprintf(stderr, "usage: pellora-sim [--seed N] [--runs K] [--max-seconds S] [--data DIR] "
                         "[--skin NAME] [--skill NAME] [--record FILE] [--replay FILE]\n");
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
    double seed = 1, runs = 1;
    std::string recordFile, replayPath;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) return usage();
        const char* value = argv[++i];
        double v = 0;
        if (arg == "--data") {
            sim.dataDir = value;
        } else if (arg == "--record") {
            recordFile = value;
        } else if (arg == "--replay") {
            replayPath = value;
        } else if (arg == "--skin") {
            pellora::SkinKeyList skin{};
            if (!pellora::EnumHelper::tryParse(value, skin) || skin == pellora::SkinKeyList::max)
                return usage();
            sim.skin = skin;
        } else if (arg == "--skill") {
            pellora::SkillKeyList key{};
            if (!pellora::EnumHelper::tryParse(value, key) || key == pellora::SkillKeyList::max)
                return usage();
            sim.firstSkill = key;
        } else if (!parseNumber(value, v) || v < 0) {
            return usage();
        } else if (arg == "--seed") {
            seed = v;
        } else if (arg == "--runs") {
            runs = v;
        } else if (arg == "--max-seconds") {
            sim.maxSeconds = v;
        } else {
            return usage();
        }
    }
    if (!replayPath.empty()) return recordFile.empty() ? replayFile(sim, replayPath) : usage();
    if (!recordFile.empty()) {
        if (static_cast<long>(runs) != 1) return usage();
        pellora::RunReplay replay;
        const auto summary = sim.record(static_cast<std::uint64_t>(seed), replay);
        std::printf("%s\n", summary.json().c_str());
        if (summary.cause == "no run") return 1;
        if (!replay.save(recordFile)) {
            std::fprintf(stderr, "pellora-sim: cannot write %s\n", recordFile.c_str());
            return 1;
        }
        return 0;
    }
    int status = 0;
    for (long k = 0; k < static_cast<long>(runs); ++k) {
        const auto summary = sim.run(static_cast<std::uint64_t>(seed) + static_cast<std::uint64_t>(k));
        std::printf("%s\n", summary.json().c_str());
        std::fflush(stdout);
        if (summary.cause == "no run") status = 1;
    }
    return status;
}
