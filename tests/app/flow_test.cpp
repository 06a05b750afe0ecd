// From the base scene to a run, as a player taps through it: the logo, the lobby, then the game
// scene with the snowman walking.
#include "app/SceneList.h"
#include "foundation/BaseManager.h"
#include "platform/Backend.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/KeyValueStore.h"
#include "player/PlayerCtrl.h"
#include "run/GameScene.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace pellora;

namespace {

namespace fs = std::filesystem;

struct FlowToRun : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("pellora-flow-run-" + std::to_string(::getpid()));
    std::unique_ptr<Engine> engine;

    void SetUp() override {
        fs::create_directories(dir);
        BaseManager::setStore(KeyValueStore::open((dir / "store.db").string()));
        engine = std::make_unique<Engine>(makeHeadlessBackend(540, 1110), EngineOptions{1.0 / 60, 1});
        registerGameScenes(engine->scenes());
        engine->scenes().LoadScene(0);
    }
    void TearDown() override {
        engine.reset();
        BaseManager::userGameData.reset();
        BaseManager::setStore(nullptr);
        fs::remove_all(dir);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine->step();
    }
    void tap() {
        engine->input().touchDown(0, {720, 1480});
        engine->step();
        engine->input().touchUp(0, {720, 1480});
        engine->step();
    }
    bool waitFor(const char* scene) {
        for (int i = 0; i < 300; ++i) {
            if (engine->scenes().GetSceneByName(scene) && !BaseManager::instance()->converting()) return true;
            engine->step();
        }
        return false;
    }
};

TEST_F(FlowToRun, TapsLeadFromTheLogoThroughTheLobbyIntoARun) {
    ASSERT_TRUE(waitFor("LogoScene"));
    frames(2);
    ASSERT_NE(BaseManager::userGameData, nullptr) << "the start-up makes or loads a profile";
    tap();
    ASSERT_TRUE(waitFor("LobbyScene"));
    EXPECT_EQ(engine->scenes().GetSceneByName("LogoScene"), nullptr);
    tap();
    ASSERT_TRUE(waitFor("GameScene"));
    EXPECT_EQ(engine->scenes().sceneCount(), 2);
    EXPECT_EQ(engine->scenes().GetActiveScene()->name(), "GameScene");

    GameObject* sceneObject = nullptr;
    for (GameObject* root : engine->scenes().GetActiveScene()->GetRootGameObjects())
        if (root->GetComponentInChildren<GameScene>()) sceneObject = root;
    ASSERT_NE(sceneObject, nullptr);
    GameScene* run = sceneObject->GetComponentInChildren<GameScene>();
    frames(30);
    ASSERT_NE(run->Player(), nullptr);
    Vector3 start = run->Player()->transform().position();
    engine->input().keyDown(Key::Right);
    frames(60);
    engine->input().keyUp(Key::Right);
    EXPECT_GT(run->Player()->transform().position().x, start.x + 1) << "the snowman walks with the keys";
}

} // namespace
