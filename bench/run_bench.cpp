// Run benchmark: the cost of one quiet run frame, headless: the endless field (nine tiles and their
// land, the visibility watches), the clock and the snowman walking under a thumb on the stick, with
// the weather, the display and the effects. The thumb circles, so the map shifts now and then as a
// walk across the field would make it. Monsters are cleared before each timed frame; the busy frame
// with every monster kind at its cap and the shots is bench/enemies_bench.cpp.
#include "run/stickThumb.h"

#include "BenchRun.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

using namespace pellora;

namespace {

struct QuietRun : BenchRun {
    QuietRun() : BenchRun(5) {}
};

void BM_RunFrame(benchmark::State& state) {
    QuietRun run;
    if (!run.gs || !run.gs->StagePlay() || !run.gs->stick) {
        state.SkipWithError("the run did not start");
        return;
    }
    stickThumb thumb(*run.gs->stick);
    long frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        run.gs->EnemyMng()->allDestroy();
        // A full circle every 20 s at 3.2 units a second: some 20 units across, past the middle
        // tile's edges.
        const float a = static_cast<float>(frame++) * 6.2831853f / 1200;
        thumb.setDirection({std::cos(a), std::sin(a)});
        state.ResumeTiming();
        run.engine->step();
    }
}
BENCHMARK(BM_RunFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
