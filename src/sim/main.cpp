// pellora-sim: plays whole runs headless with the bot and prints one JSON summary per run.
//
//   pellora-sim [--seed N] [--runs K] [--max-seconds S] [--data DIR] [--skin NAME] [--skill NAME]
//
// Runs K seeds from N on (N, N + 1, ...); the exit status is 0 when every run started. --skin wears
// a skin by its key name (rockman, goldman, ...); --skill learns a key (hail, pet, ...) as the run
// starts, as its first level-up's choice. An unknown name is a usage error.
// Numbers are read strictly (a whole seed in 0..2^64-1, no exponent or nan); a bad flag prints the
// reason and the usage and exits 2; --help prints the usage and exits 0.
#include "assembly/runSimulator.h"
#include "foundation/EnumHelper.h"
#include "platform/Log.h"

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

constexpr const char* usageText = "usage: pellora-sim [--seed N] [--runs K] [--max-seconds S] [--data DIR] "
                                  "[--skin NAME] [--skill NAME]\n";

int usage(const std::string& why) {
    std::fprintf(stderr, "pellora-sim: %s\n%s", why.c_str(), usageText);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    pellora::Log::setConsoleLevel(pellora::LogLevel::error);
    pellora::runSimulator sim;
    std::uint64_t seed = 1, runs = 1;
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
        } else if (arg == "--skin") {
            pellora::SkinKeyList skin{};
            if (!pellora::EnumHelper::tryParse(value, skin) || skin == pellora::SkinKeyList::max)
                return usage(std::string("unknown skin '") + value + "'");
            sim.skin = skin;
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
        } else {
            return usage("unknown option '" + arg + "'");
        }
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
