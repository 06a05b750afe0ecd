// BenchRun: a run of the game scene set up for a benchmark — headless, fixed step, the tables and
// catalogs loaded, a new profile, the snowman invincible so the run lasts as long as the timing.
#pragma once

#include "foundation/BaseManager.h"
#include "foundation/DataManager.h"
#include "foundation/UserGameData.h"
#include "platform/Backend.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "player/PlayerCtrl.h"
#include "run/GameScene.h"
#include "run/GameSceneTemplate.h"

#include <cstdint>
#include <memory>

namespace pellora {

struct BenchRun {
    std::unique_ptr<Engine> engine;
    GameScene* gs = nullptr;

    explicit BenchRun(std::uint64_t seed) {
        Log::setConsoleLevel(LogLevel::error);
        engine = std::make_unique<Engine>(makeHeadlessBackend(), EngineOptions{1.0 / 60, seed});
        Resources::setDataDir(PELLORA_DEFAULT_DATA_DIR);
        DataManager::LoadTableData();
        DataManager::loadCatalogs();
        BaseManager::userGameData = std::make_unique<UserGameData>();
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
    BenchRun& operator=(const BenchRun&) = delete;
};

} // namespace pellora
