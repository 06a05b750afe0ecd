// Enemies benchmark: the cost of one busy run frame, headless, with every monster kind at its cap
// of 21 alive (273 monsters chasing the snowman, shooters firing) and 100 enemy shots in flight.
// The snowman cannot be hurt and keeps throwing at the crowd; each frame, before it is timed, the
// crowd and the shots are topped back up, so every timed frame has the full load.
#include "enemies/EnSkillControl.h"
#include "enemies/EnemyProjManager.h"
#include "enemies/MobControl.h"
#include "enemies/enemyManager.h"
#include "foundation/BaseManager.h"
#include "foundation/DataManager.h"
#include "foundation/UserGameData.h"
#include "platform/Backend.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "player/PlayerCtrl.h"
#include "run/GameScene.h"
#include "run/GameSceneTemplate.h"

#include "BenchRun.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

using namespace pellora;

namespace {

constexpr int shotLoad = 100;

struct BusyRun : BenchRun {
    BusyRun() : BenchRun(11) {}

    // Brings every kind back to 21 monsters in use and the shots back to `shotLoad`.
    void topUp() {
        enemyManager& enemies = *gs->EnemyMng();
        std::array<int, enemyManager::kindCount> alive{};
        for (MobControl* m : enemies.EnemyList())
            if (m->IsUse()) alive[static_cast<std::size_t>(m->getType())] += 1;
        for (int k = 0; k < enemyManager::kindCount; ++k)
            for (int n = alive[static_cast<std::size_t>(k)]; n < enemyManager::maxPerKind; ++n)
                enemies.makeEnemySet(static_cast<Mob>(k));
        int flying = 0;
        for (EnSkillControl* s : gs->EnProjMng()->EnProjList())
            if (s->IsUse()) ++flying;
        const Vector3 at = gs->Player()->transform().position();
        for (; flying < shotLoad; ++flying) {
            EnSkillControl* s = gs->EnProjMng()->makeEnProj(EnShot::fireball, 1);
            if (!s) return;
            s->transform().setPosition(at + Vector3{Random::insideUnitCircle() * 8});
            s->operation(Random::Range(0.0f, 360.0f));
        }
    }
};

void BM_BusyEnemyFrame(benchmark::State& state) {
    BusyRun run;
    if (!run.gs) {
        state.SkipWithError("the run did not start");
        return;
    }
    for (int i = 0; i < 240; ++i) { // let the crowd close in on the snowman
        run.topUp();
        run.engine->step();
    }
    std::size_t monsters = 0, shots = 0;
    for (auto _ : state) {
        state.PauseTiming();
        run.topUp();
        state.ResumeTiming();
        run.engine->step();
    }
    for (MobControl* m : run.gs->EnemyMng()->EnemyList())
        monsters += m->IsUse() ? 1 : 0;
    for (EnSkillControl* s : run.gs->EnProjMng()->EnProjList())
        shots += s->IsUse() ? 1 : 0;
    state.counters["monsters"] = static_cast<double>(monsters);
    state.counters["enemyShots"] = static_cast<double>(shots);
}
BENCHMARK(BM_BusyEnemyFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
