// The engine's own cost per frame: many idle objects, many waiting routines.
//
//   build/bench/engine_bench
#include "platform/Backend.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"

#include <benchmark/benchmark.h>

using namespace pellora;

namespace {

// Overrides nothing, so the frame time shows what the engine spends on an object that does no work
// of its own.
class Idle : public Behaviour {};

// Holds one routine waiting on a condition. The benchmark leaves `open` false, so the routine
// stays at its first wait throughout the timing.
class Waiter : public Behaviour {
public:
    void Start() override { StartCoroutine(wait()); }
    bool open = false;

private:
    Routine wait() {
        while (true) {
            co_await WaitUntil{[this] { return open; }};
            // Makes each pass of the loop give way for a frame once `open` is true, even if the
            // wait above then finishes at once.
            co_await NextFrame{};
        }
    }
};

void BM_FrameWithIdleObjects(benchmark::State& state) {
    Engine engine(makeHeadlessBackend(), EngineOptions{1.0 / 60});
    engine.scenes().registerScene(0, "Bench", nullptr);
    engine.scenes().LoadScene(0);
    for (int i = 0; i < state.range(0); ++i) {
        GameObject* o = GameObject::Create("idle");
        o->AddComponent<Idle>();
        // Lays the objects out in rows of 100, one unit apart: object 250 stands at (50, 2), and
        // 10000 objects fill 100 rows.
        o->transform().setPosition({static_cast<float>(i % 100), static_cast<float>(i / 100)});
    }
    // One untimed frame takes the first-frame work of the new objects out of the figure.
    engine.step();
    for (auto _ : state)
        engine.step();
    state.SetLabel(std::to_string(state.range(0)) + " idle objects");
}
BENCHMARK(BM_FrameWithIdleObjects)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_FrameWithWaitingRoutines(benchmark::State& state) {
    Engine engine(makeHeadlessBackend(), EngineOptions{1.0 / 60});
    engine.scenes().registerScene(0, "Bench", nullptr);
    engine.scenes().LoadScene(0);
    for (int i = 0; i < state.range(0); ++i)
        GameObject::Create("waiter")->AddComponent<Waiter>();
    engine.step();
    for (auto _ : state)
        engine.step();
    state.SetLabel(std::to_string(state.range(0)) + " routines waiting on a condition");
}
BENCHMARK(BM_FrameWithWaitingRoutines)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
