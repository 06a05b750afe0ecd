// RunFixture: a whole run scene built headless and stepped frame by frame at 60 frames a second.
#pragma once

#include "assembly/GameSceneTemplate.h"
#include "foundation/BaseManager.h"
#include "foundation/DataManager.h"
#include "foundation/UserGameData.h"
#include "platform/Backend.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "player/PlayerCtrl.h"
#include "run/GameScene.h"
#include "run/clockManager.h"
#include "run/stickThumb.h"
#include "run/upgradePopup.h"
#include "world/MapManager.h"

#include <gtest/gtest.h>

#include <memory>

namespace pellora {

struct RunFixture : ::testing::Test {
    static constexpr double frame = 1.0 / 60;
    std::unique_ptr<Engine> engine;
    GameScene* gs = nullptr;

    // Builds the run; `prepare` may change the new profile before the scene starts.
    template <typename F> void startRun(std::uint64_t seed, F&& prepare, int width = 0, int height = 0) {
        Log::setConsoleLevel(LogLevel::error);
        engine = std::make_unique<Engine>(makeHeadlessBackend(width, height), EngineOptions{frame, seed});
        Resources::setDataDir(PELLORA_DEFAULT_DATA_DIR);
        ASSERT_TRUE(DataManager::LoadTableData());
        DataManager::loadCatalogs();
        // The run saves the profile at its end: into a store of the test's own, never the user's.
        BaseManager::setStore(KeyValueStore::open(":memory:"));
        BaseManager::userGameData = std::make_unique<UserGameData>();
        prepare(*BaseManager::userGameData);
        engine->scenes().registerScene(3, "GameScene", buildGameScene);
        engine->scenes().LoadScene(3);
        engine->step();
        GameObject* holder = GameObject::Find("GameScene");
        ASSERT_NE(holder, nullptr);
        gs = holder->GetComponent<GameScene>();
        ASSERT_NE(gs, nullptr);
        ASSERT_TRUE(gs->StagePlay());
    }
    void startRun(std::uint64_t seed = 1) {
        startRun(seed, [](UserGameData&) {});
    }
    void TearDown() override {
        engine.reset();
        BaseManager::userGameData.reset();
        BaseManager::setStore(nullptr);
        Resources::clear();
        DataManager::clear();
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine->step();
    }
    void seconds(double s) { frames(static_cast<int>(s / frame + 0.5)); }

    PlayerCtrl& player() { return *gs->Player(); }
    MapManager& map() { return *gs->MapMng(); }
    clockManager& clock() { return *gs->ClockMng(); }
    // Steers as a thumb on the stick would: `stick().setDirection(d)`.
    stickThumb stick() { return stickThumb(*gs->stick); }
    upgradePopup& upgrade() { return *gs->upgrade; }
    Vector3 playerPos() { return player().transform().position(); }
    // The first object named `name` below `from`, at any depth; nullptr when there is none.
    static GameObject* descendant(const Transform& from, std::string_view name) {
        for (Transform* child : from.children()) {
            if (child->gameObject().name() == name) return &child->gameObject();
            if (GameObject* found = descendant(*child, name)) return found;
        }
        return nullptr;
    }
};

} // namespace pellora
