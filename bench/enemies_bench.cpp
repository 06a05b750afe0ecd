// Enemies benchmark: the cost of one busy run frame, headless, with every monster kind at its cap
// of 21 alive (273 monsters chasing the snowman, shooters firing) and 100 enemy shots in flight.
// The snowman cannot be hurt and keeps throwing at the crowd; each frame, before it is timed, the
// crowd and the shots are topped back up, so every timed frame has the full load.

#include "BenchRun.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

using namespace pellora;

namespace {

constexpr int shotLoad = 100;

struct BusyRun : BenchRun {
    BusyRun() : BenchRun(11) {}

    void topUp() { topUpEnemies(shotLoad); }
};

void BM_BusyEnemyFrame(benchmark::State& state) {
    BusyRun run;
    if (!run.gs) {
        state.SkipWithError("the run did not start");
        return;
    }
    run.timeBusyFrames(state, [&] { run.topUp(); });
}
BENCHMARK(BM_BusyEnemyFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
