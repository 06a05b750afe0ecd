// pellora-sim: plays whole runs headless with the bot and prints one JSON summary per run.
//
//   pellora-sim [--seed N] [--runs K] [--max-seconds S] [--data DIR] [--skin NAME] [--skill NAME]
//
// Runs K seeds from N on (N, N + 1, ...); the exit status is 0 when every run started. --skin wears
// a skin by its key name (rockman, goldman, ...); --skill learns a key (hail, pet, ...) as the run
// starts, as its first level-up's choice. An unknown name is a usage error.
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
                         "[--skin NAME] [--skill NAME]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    pellora::Log::setConsoleLevel(pellora::LogLevel::error);
    pellora::runSimulator sim;
    double seed = 1, runs = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) return usage();
        const char* value = argv[++i];
        double v = 0;
        if (arg == "--data") {
            sim.dataDir = value;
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
    int status = 0;
    for (long k = 0; k < static_cast<long>(runs); ++k) {
        const auto summary = sim.run(static_cast<std::uint64_t>(seed) + static_cast<std::uint64_t>(k));
        std::printf("%s\n", summary.json().c_str());
        std::fflush(stdout);
        if (summary.cause == "no run") status = 1;
    }
    return status;
}
