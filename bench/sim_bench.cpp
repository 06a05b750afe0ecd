// Simulator benchmark: the cost of a whole simulated run (seed 1, the bot playing from the first
// frame to the snowman's death), of twenty minutes of a run whose snowman cannot be hurt, and of
// the busiest run frame: every monster kind at its cap of 21 alive around the snowman, the five
// bosses using their skills, 200 of the snowman's shots and 100 enemy shots in flight. The busy
// frame's snowman cannot be hurt and gains no experience; before each timed frame (outside the
// timing) the crowd, the bosses and both kinds of shots are topped back up, so every timed frame
// carries the full load. The busy frame is timed twice: as the run steps it, and drawn at a
// phone's 540 x 1110 by the software renderer.
#include "assembly/runSimulator.h"
#include "enemies/bossControl.h"
#include "foundation/poolingObject.h"
#include "platform/Renderer.h"
#include "player/BaseProjControl.h"
#include "player/playerSkillManager.h"

#include "BenchRun.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <memory>

using namespace pellora;

namespace {

constexpr int enemyShotLoad = 100;
constexpr int playerShotLoad = 200;

// A piece of land that owns the bosses, as the map's boss zones do (the bench places its own, so
// the five stand around the snowman at once).
struct BenchZone : poolingObject {
    void Destroy() override { preDestroy(); }
    void onPause(bool) override {}
};

struct BusyRun : BenchRun {
    BenchZone* zone = nullptr;
    std::array<bossControl*, 5> bosses{};
    std::array<GameObject*, 5> homes{};

    BusyRun(int drawWidth = 0, int drawHeight = 0) : BenchRun(11, drawWidth, drawHeight) {
        if (!gs) return;
        zone = GameObject::Create("benchZone")->AddComponent<BenchZone>();
        zone->preInit();
        for (GameObject*& home : homes)
            home = GameObject::Create("bossPoint", &zone->gameObject());
    }

    // Each boss kind back in the field, on a ring of 4 units around the snowman.
    void topUpBosses() {
        const Vector3 at = gs->Player()->transform().position();
        for (std::size_t k = 0; k < bosses.size(); ++k) {
            if (bosses[k] && bosses[k]->IsUse()) continue;
            const Vector2 offset = Vector2::rotate({0, 4}, 72.f * static_cast<float>(k));
            homes[k]->transform().setPosition(at + Vector3{offset});
            bosses[k] = gs->EnemyMng()->makeBoss(static_cast<Boss>(k), *zone, homes[k]->transform());
            if (bosses[k]) bosses[k]->PlayObject();
        }
    }

    int bossesInUse() const {
        int n = 0;
        for (bossControl* b : bosses)
            n += b && b->IsUse() ? 1 : 0;
        return n;
    }

    int playerShots() const {
        int n = 0;
        for (BaseProjControl* p : gs->SkillMng()->ShotSkillList())
            n += p->IsUse() ? 1 : 0;
        return n;
    }

    void topUp() {
        topUpBosses();
        topUpEnemies(enemyShotLoad);
        const Vector3 at = gs->Player()->transform().position();
        // The snowman's shots: piercing icicles (they fly through the crowd for their whole life)
        // and snowballs, thrown outwards from the snowman in every direction.
        static constexpr std::array kinds{SkillKeyList::icicle, SkillKeyList::snowball};
        for (int n = playerShots(), i = 0; n < playerShotLoad; ++n, ++i) {
            BaseProjControl* p = gs->SkillMng()->getPrej(kinds[static_cast<std::size_t>(i) % kinds.size()]);
            if (!p) return;
            p->transform().setPosition(at);
            p->setTarget(at + Vector3{Random::insideUnitCircle()}, 0, false);
            p->repeatInit(1, 1, 1, 3);
        }
    }
};

void BM_BusyRunFrame(benchmark::State& state) {
    BusyRun run;
    if (!run.gs) {
        state.SkipWithError("the run did not start");
        return;
    }
    run.timeBusyFrames(state, [&] { run.topUp(); });
    state.counters["playerShots"] = static_cast<double>(run.playerShots());
    state.counters["bosses"] = static_cast<double>(run.bossesInUse());
}
BENCHMARK(BM_BusyRunFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The same busy frame drawn as a phone shows it, 540 x 1110, by the software renderer (the floor
// under SDL's accelerated renderers): the run's frame plus every sprite, shadow and the HUD.
void BM_DrawnBusyFrame(benchmark::State& state) {
    BusyRun run(540, 1110);
    if (!run.gs || !run.engine->renderer()) {
        state.SkipWithError("the run or its renderer did not start");
        return;
    }
    run.timeBusyFrames(state, [&] { run.topUp(); });
    state.counters["playerShots"] = static_cast<double>(run.playerShots());
    state.counters["bosses"] = static_cast<double>(run.bossesInUse());
    // PELLORA_BENCH_FRAME=path.png keeps the last drawn frame, to see what was timed.
    if (const char* path = std::getenv("PELLORA_BENCH_FRAME")) run.engine->renderer()->saveScreenshot(path);
}
BENCHMARK(BM_DrawnBusyFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_WholeSimulatedRun(benchmark::State& state) {
    Log::setConsoleLevel(LogLevel::error);
    runSimulator sim;
    SimSummary last;
    for (auto _ : state)
        last = sim.run(1);
    state.counters["gameSeconds"] = last.survivalSeconds;
    state.counters["frames"] = static_cast<double>(last.frames);
}
BENCHMARK(BM_WholeSimulatedRun)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Twenty minutes of game time with the bot playing a snowman that cannot be hurt: the crowd, the
// bosses and the upgrades of a long run, the budget being one second of the machine.
void BM_TwentyMinuteRun(benchmark::State& state) {
    Log::setConsoleLevel(LogLevel::error);
    runSimulator sim;
    sim.maxSeconds = 20 * 60;
    sim.invincible = true;
    SimSummary last;
    for (auto _ : state)
        last = sim.run(1);
    state.counters["gameSeconds"] = last.survivalSeconds;
    state.counters["frames"] = static_cast<double>(last.frames);
    state.counters["bossKills"] = last.bossKills;
}
BENCHMARK(BM_TwentyMinuteRun)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
