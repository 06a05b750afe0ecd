// Start-up work: from an engine made with the game's scenes to the first scene a player can use,
// headless, with a fresh device store and no server (the offline start-up); once with the silent
// device (as on a machine with no sound output) and once with SDL_mixer on its dummy driver (a
// sound output nobody hears from a benchmark, which the game treats as heard, so its clips are
// synthesised).
//
// The logo's fixed waits (the team logo's hold, the loading bar filling at its pace) are the
// game's own timing, not work: they pass as frames of the fixed 1/60 s step, not as time, so the
// figure holds only the work of those frames (headless, a quiet frame costs microseconds; their
// number is the `frames` counter). Each iteration times the whole start-up:
// the engine, the base scene, the logo scene (tables, catalogs, windows, sounds, rigs, the
// profile), the press on its start control as soon as it shows, and the lobby scene loaded.
//
//   build/bench/startup_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "app/SceneList.h"
#include "foundation/BaseManager.h"
#include "foundation/SoundManager.h"
#include "platform/Backend.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/KeyValueStore.h"
#include "platform/audio/Audio.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

using namespace pellora;

namespace {

namespace fs = std::filesystem;

// Steps until `done` or `limit` frames; the frames stepped.
template <typename Done> int stepUntil(Engine& engine, Done done, int limit) {
    int frames = 0;
    while (!done() && frames < limit) {
        engine.step();
        ++frames;
    }
    return frames;
}

void startUpToTheLobby(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() / ("pellora-startup-bench-" + std::to_string(::getpid()));
    int frames = 0;
    bool reached = true;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(dir);
        fs::create_directories(dir);
        BaseManager::setStore(KeyValueStore::open((dir / "store.db").string()));
        Audio::clearClips(); // a process starts with no clips made
        state.ResumeTiming();

        auto engine = std::make_unique<Engine>(makeHeadlessBackend(), EngineOptions{1.0 / 60, 1});
        registerGameScenes(engine->scenes());
        engine->scenes().LoadScene(0);
        frames = stepUntil(
            *engine, [] { return GameObject::Find("pressButton") != nullptr; }, 1200);
        if (GameObject* press = GameObject::Find("pressButton")) {
            const Vector2 at = rectOf(*press).screenRect().center();
            engine->input().touchDown(0, at);
            engine->step();
            engine->input().touchUp(0, at);
            frames += 2;
        }
        frames += stepUntil(
            *engine,
            [&] {
                return engine->scenes().GetSceneByName("LobbyScene") && BaseManager::instance() &&
                       !BaseManager::instance()->converting();
            },
            1200);
        reached = reached && engine->scenes().GetSceneByName("LobbyScene");

        state.PauseTiming();
        engine.reset();
        BaseManager::userGameData.reset();
        BaseManager::setStore(nullptr);
        state.ResumeTiming();
    }
    fs::remove_all(dir);
    if (!reached) state.SkipWithError("the lobby was not reached");
    state.counters["frames"] = frames;
}

void BM_StartUpToTheLobby(benchmark::State& state) {
    Audio::setDevice(nullptr);
    startUpToTheLobby(state);
}
BENCHMARK(BM_StartUpToTheLobby)->Unit(benchmark::kMillisecond);

void BM_StartUpToTheLobbyHeard(benchmark::State& state) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::unique_ptr<AudioDevice> device = makeSdlAudioDevice();
    if (!device) return state.SkipWithError("SDL_mixer did not open on the dummy driver");
    Audio::setDevice(std::move(device));
    startUpToTheLobby(state);
    Audio::setDevice(nullptr);
}
BENCHMARK(BM_StartUpToTheLobbyHeard)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the logo waits for in the sound's start (`SoundManager::startSound`) with a sound output;
// the clips it leaves to threads are waited for outside the timing, as a new process has none.
void BM_StartSoundHeard(benchmark::State& state) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::unique_ptr<AudioDevice> device = makeSdlAudioDevice();
    if (!device) return state.SkipWithError("SDL_mixer did not open on the dummy driver");
    Audio::setDevice(std::move(device));
    for (auto _ : state) {
        state.PauseTiming();
        Audio::clearClips();
        Engine engine(makeHeadlessBackend(), EngineOptions{1.0 / 60, 1});
        SoundManager* sound = nullptr;
        engine.scenes().registerScene(0, "BaseScene", [&](Scene&) {
            sound = GameObject::Create("BaseManager")->AddComponent<SoundManager>();
        });
        engine.scenes().LoadScene(0);
        engine.step();
        state.ResumeTiming();
        sound->startSound();
        sound->PlayBGM(BGM::Lobby);
    }
    Audio::setDevice(nullptr);
    Audio::clearClips();
}
BENCHMARK(BM_StartSoundHeard)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
