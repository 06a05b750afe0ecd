// From the base scene to a run, as a player taps through it: the logo, the lobby, then the game
// scene with the snowman walking.
#include "app/SceneList.h"
#include "foundation/BaseManager.h"
#include "platform/Backend.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/KeyValueStore.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "player/PlayerCtrl.h"
#include "run/GameScene.h"
#include "run/clockManager.h"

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
    // The centre of a UI object, in reference pixels.
    static Vector2 centreOf(const char* object) {
        GameObject* o = GameObject::Find(object);
        return o ? rectOf(*o).screenRect().center() : Vector2{};
    }
    // Waits for the logo's press-to-start control and presses it.
    void pressStart() {
        for (int i = 0; i < 600 && !GameObject::Find("pressButton"); ++i)
            engine->step();
        tap(centreOf("pressButton"));
    }
    void tap(Vector2 at) {
        engine->input().touchDown(0, at);
        engine->step();
        engine->input().touchUp(0, at);
        engine->step();
    }
    GameScene* runningScene() {
        for (GameObject* root : engine->scenes().GetActiveScene()->GetRootGameObjects())
            if (auto* run = root->GetComponentInChildren<GameScene>()) return run;
        return nullptr;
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
    pressStart();
    ASSERT_NE(BaseManager::userGameData, nullptr) << "the start-up makes or loads a profile";
    ASSERT_TRUE(waitFor("LobbyScene"));
    EXPECT_EQ(engine->scenes().GetSceneByName("LogoScene"), nullptr);
    tap(centreOf("startBtn"));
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

// Runs played to their end are kept: after each return home the device store holds the run's coins,
// gems, the play count and the records, as a new start-up would read them.
TEST_F(FlowToRun, EachRunsEarningsAndRecordsAreOnTheDeviceAfterTheReturnHome) {
    ASSERT_TRUE(waitFor("LogoScene"));
    frames(2);
    pressStart();
    ASSERT_TRUE(waitFor("LobbyScene"));
    struct Run {
        int coins, gems;
        int seconds;
    };
    int coins = 0, gems = 0, played = 0, whole = 0;
    for (const Run r : {Run{186, 2, 40}, Run{68, 0, 25}, Run{73, 1, 55}}) {
        tap(centreOf("startBtn"));
        ASSERT_TRUE(waitFor("GameScene"));
        frames(5);
        GameScene* run = runningScene();
        ASSERT_NE(run, nullptr);
        run->Player()->IsInvinc(true);
        // Coins as kills bring them, without the experience (a level-up choice would pause the run).
        for (int i = 0; i < r.coins; ++i)
            run->getCoin(1, false);
        for (int i = 0; i < r.gems; ++i)
            run->getGem();
        run->ClockMng()->RecordTime(r.seconds);
        const int earned = static_cast<int>(run->CoinCount());
        EXPECT_EQ(earned, r.coins) << "a new profile's coin factor is 1";
        // The pause button, then the menu's exit: the run ends with the time reached.
        tap({1320, 520});
        ASSERT_TRUE(run->Pause());
        tap({720, 1930});
        ASSERT_TRUE(run->GameOver());
        frames(90);
        tap({720, 2280}); // the result's way back to the lobby
        ASSERT_TRUE(waitFor("LobbyScene"));
        coins += earned;
        gems += r.gems;
        played += 1;
        whole += r.seconds;

        UserGameData stored;
        ASSERT_TRUE(stored.loadOffLineData());
        EXPECT_EQ(stored.Coin(), 1000 + coins) << played;
        EXPECT_EQ(stored.Gem(), 10 + gems) << played;
        EXPECT_EQ(stored.PlayCount(), played);
        EXPECT_EQ(stored.WholeTimeRecord(), whole);
        EXPECT_EQ(stored.AllTimeRecord(), 55 * (played == 3) + 40 * (played < 3));
        EXPECT_EQ(stored.SeasonTimeRecord(), stored.AllTimeRecord());
    }
}

} // namespace
