// RunReplay: a whole run as the input that made it, and the result it came to.
//
// A run is a function of the engine's seed, the profile it starts with, the data tables and the
// input of each fixed step, so a replay stores exactly those (with the build that ran it, since
// another build may step differently) and the outcome the run reached, which a replay must meet
// again. The input of a step is one 16-bit word (run/RunInput.h): the stick quantised to 256
// directions and 15 lengths, or a decision taken in that step (a level-up offer, pause and resume,
// the revival's answers, the time stopped behind an advertisement). Steps repeat the word before them
// for long stretches (a held thumb, a panel left open), so the words are stored run-length coded,
// and the coded runs are deflated (zlib) besides: a bot steering every step still fits a
// 20-minute run in a few tens of kilobytes.
//
// The file, little-endian throughout:
//   "PLRP", u16 format version, u8 build id length + build id, u64 seed, u64 table digest,
//   u8 first skill (255: none), u32 profile length + profile JSON,
//   outcome: u32 steps, u32 survival time (float bits), u32 level, kills, boss kills, gems,
//            u64 coins (double bits), u64 end-state fingerprint,
//   u32 step count, u32 run count, u32 packed length + deflated runs (u16 word, LEB128 count),
//   u64 FNV-1a checksum of every byte before it.
// The reader trusts nothing: every length is checked against its bound and against the bytes left,
// the runs must add up to the step count exactly, and nothing may follow the checksum. Reading
// fails with a stable code (ReplayError) and changes nothing.
#pragma once

#include "run/RunInput.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pellora {

class GameScene;

// Why a replay was refused; the names are the codes the simulator and the server report.
enum class ReplayError {
    none,
    malformed,    // "replay_malformed": cut short, a bad length or count, a bad checksum
    wrongVersion, // "replay_version": a format version this build does not read
    tooLarge,     // "replay_too_large": more steps or bytes than any run needs
    otherBuild,   // "replay_build": recorded by another build of the game
    otherTables,  // "replay_tables": recorded with other data tables
    mismatch,     // "replay_mismatch": replaying it does not end as it claims
};
const char* replayErrorCode(ReplayError e);

// What a run came to: compared field by field, so a replay either meets it or does not.
struct RunOutcome {
    std::uint32_t steps = 0;
    float survivalSeconds = 0;
    std::uint32_t level = 0;
    std::uint32_t kills = 0;
    std::uint32_t bossKills = 0;
    std::uint32_t gems = 0;
    double coins = 0;
    // The snowman's end position and hit points, hashed: two runs that took different input end
    // elsewhere even when their counts agree.
    std::uint64_t fingerprint = 0;

    bool operator==(const RunOutcome&) const = default;
    // The outcome of the run `gs` after `steps` steps.
    static RunOutcome of(const GameScene& gs, std::uint32_t steps);
};

struct RunReplay {
    static constexpr std::uint16_t formatVersion = 2;
    // Bounds no honest run reaches: four hours of steps, a profile of 64 KiB, 1 MiB of packed runs.
    static constexpr std::uint32_t maxSteps = 4 * 3600 * 60;
    static constexpr std::uint32_t maxProfileBytes = 64 * 1024;
    static constexpr std::uint32_t maxPackedBytes = 1024 * 1024;
    static constexpr std::uint8_t noSkill = 255;

    std::string buildId;
    std::uint64_t seed = 0;
    std::uint64_t tableDigest = 0;
    std::uint8_t firstSkill = noSkill;
    std::string profile;
    RunOutcome outcome;
    // One word per step.
    std::vector<std::uint16_t> steps;

    std::string encode() const;
    // The replay in `bytes`, or nullopt with `error` set.
    static std::optional<RunReplay> decode(std::string_view bytes, ReplayError& error);

    bool save(const std::string& path) const;
    // Reads at most `maxBytes` of a file; a longer one is tooLarge.
    static std::optional<RunReplay> load(const std::string& path, ReplayError& error,
                                         std::size_t maxBytes = 2 * 1024 * 1024);
};

// The build id replays are stamped with: the game's version.
std::string replayBuildId();
// FNV-1a over the names and bytes of the .csv tables of `tablesFolder`, in name order; 0 when the
// folder cannot be read.
std::uint64_t tableDigest(const std::string& tablesFolder);

} // namespace pellora
