// Start-up cost of the game's sound: reading and synthesising the clips of data/audio, one at a
// time and as the game does it (Audio::preload, in parallel, or only read for a silent device).
//
//   build/bench/audio_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "platform/Resources.h"
#include "platform/audio/Audio.h"
#include "platform/audio/SoundRecipe.h"
#include "platform/audio/Synthesiser.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace pellora;

namespace {

const std::vector<std::string> kClips = {"Lobby", "Battle", "bossdie", "click", "coin",
                                         "die",   "dmg",    "endie",   "exp",   "shot"};

std::string recipePath(const std::string& name) {
    return (std::filesystem::path(Resources::dataDir()) / "audio" / (name + ".json")).string();
}

void BM_SynthesiseOne(benchmark::State& state, const std::string& name) {
    const RecipeResult read = loadSoundRecipe(recipePath(name));
    if (!read.recipe) return state.SkipWithError(read.error.c_str());
    for (auto _ : state)
        benchmark::DoNotOptimize(synthesise(*read.recipe));
}
BENCHMARK_CAPTURE(BM_SynthesiseOne, Lobby, std::string("Lobby"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SynthesiseOne, Battle, std::string("Battle"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SynthesiseOne, bossdie, std::string("bossdie"))->Unit(benchmark::kMillisecond);

void BM_EveryClipOneByOne(benchmark::State& state) {
    for (auto _ : state)
        for (const std::string& name : kClips) {
            const RecipeResult read = loadSoundRecipe(recipePath(name));
            if (read.recipe) benchmark::DoNotOptimize(synthesise(*read.recipe));
        }
}
BENCHMARK(BM_EveryClipOneByOne)->Unit(benchmark::kMillisecond);

// Every clip synthesised on parallel threads and waited for together, with a sound output
// (SDL_mixer on its dummy driver, so nothing is heard from a benchmark); the logo waits only for
// its own two (startup_bench's BM_StartSoundHeard).
void BM_PreloadEveryClip(benchmark::State& state) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::unique_ptr<AudioDevice> device = makeSdlAudioDevice();
    if (!device) return state.SkipWithError("SDL_mixer did not open on the dummy driver");
    Audio::setDevice(std::move(device));
    for (auto _ : state) {
        Audio::clearClips();
        Audio::preload(kClips);
        benchmark::DoNotOptimize(Audio::clip("Lobby"));
    }
    Audio::setDevice(nullptr);
    Audio::clearClips();
}
BENCHMARK(BM_PreloadEveryClip)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same with no sound output (the silent device): the recipes are read, nothing synthesised.
void BM_PreloadEveryClipUnheard(benchmark::State& state) {
    Audio::setDevice(nullptr);
    for (auto _ : state) {
        Audio::clearClips();
        Audio::preload(kClips);
        benchmark::DoNotOptimize(Audio::clip("Lobby"));
    }
    Audio::clearClips();
}
BENCHMARK(BM_PreloadEveryClipUnheard)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
