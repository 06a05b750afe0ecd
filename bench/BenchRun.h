// BenchRun: a run of the game scene set up for a benchmark — headless, fixed step, the tables and
// catalogs loaded, a new profile that gains no experience (so no level-up pauses the field), the
// snowman invincible so the run lasts as long as the timing;
// and the load of a busy frame topped up between timed frames.
#pragma once

#include "assembly/GameSceneTemplate.h"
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

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>

namespace pellora {

struct BenchRun {
    std::unique_ptr<Engine> engine;
    GameScene* gs = nullptr;

    // With a width and height, every frame is also drawn, by the software renderer into a picture
    // of that size.
    explicit BenchRun(std::uint64_t seed, int drawWidth = 0, int drawHeight = 0) {
        Log::setConsoleLevel(LogLevel::error);
        engine = std::make_unique<Engine>(makeHeadlessBackend(drawWidth, drawHeight),
                                          EngineOptions{1.0 / 60, seed});
        Resources::setDataDir(PELLORA_DEFAULT_DATA_DIR);
        DataManager::LoadTableData();
        DataManager::loadCatalogs();
        BaseManager::userGameData = std::make_unique<UserGameData>();
        // No experience: a level-up would pause the run at its upgrade choice, and with nobody to
        // choose, most timed frames would measure a paused field.
        BaseManager::userGameData->o_ExpFactor = 0.f;
        engine->scenes().registerScene(3, "GameScene", buildGameScene);
        engine->scenes().LoadScene(3);
        engine->step();
        if (GameObject* holder = GameObject::Find("GameScene")) gs = holder->GetComponent<GameScene>();
        if (gs) gs->Player()->IsInvinc(true);
    }
    ~BenchRun() {
        engine.reset();
        BaseManager::userGameData.reset();
        Resources::clear();
        DataManager::clear();
    }
    BenchRun(const BenchRun&) = delete;

    // Lets the crowd close in on the snowman, then times one frame per iteration with the load
    // topped up between frames by `topUp`; reports the monsters and enemy shots of the last frame.
    template <typename TopUp> void timeBusyFrames(benchmark::State& state, TopUp topUp) {
        for (int i = 0; i < 240; ++i) {
            topUp();
            engine->step();
        }
        for (auto _ : state) {
            state.PauseTiming();
            topUp();
            state.ResumeTiming();
            engine->step();
        }
        std::size_t monsters = 0, shots = 0;
        for (MobControl* m : gs->EnemyMng()->EnemyList())
            monsters += m->IsUse() ? 1 : 0;
        for (EnSkillControl* s : gs->EnProjMng()->EnProjList())
            shots += s->IsUse() ? 1 : 0;
        state.counters["monsters"] = static_cast<double>(monsters);
        state.counters["enemyShots"] = static_cast<double>(shots);
    }

    // Brings every monster kind back to its cap of 21 in use and the straight enemy shots around
    // the snowman back to `shots` (outside the timed part of a benchmark).
    void topUpEnemies(int shots) {
        enemyManager& enemies = *gs->EnemyMng();
        std::array<int, enemyManager::kindCount> alive{};
        for (MobControl* m : enemies.EnemyList())
            if (m->IsUse()) alive[static_cast<std::size_t>(m->getType())] += 1;
        for (int k = 0; k < enemyManager::kindCount; ++k)
            for (int n = alive[static_cast<std::size_t>(k)]; n < enemyManager::maxPerKind; ++n)
                enemies.makeEnemySet(static_cast<Mob>(k));
        int flying = 0;
        for (EnSkillControl* s : gs->EnProjMng()->EnProjList())
            flying += s->IsUse() ? 1 : 0;
        const Vector3 at = gs->Player()->transform().position();
        for (; flying < shots; ++flying) {
            EnSkillControl* s = gs->EnProjMng()->makeEnProj(EnShot::fireball, 1);
            if (!s) return;
            s->transform().setPosition(at + Vector3{Random::insideUnitCircle() * 8});
            s->operation(Random::Range(0.0f, 360.0f));
        }
    }
    BenchRun& operator=(const BenchRun&) = delete;
};

} // namespace pellora
