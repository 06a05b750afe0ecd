// The application flow: launch, scene changes behind the loading callbacks, single services and
// the one-second ticker.
#include "foundation/BaseManager.h"
#include "foundation/DataManager.h"
#include "foundation/EnumHelper.h"
#include "foundation/PlayTimeManager.h"
#include "foundation/TSingleton.h"
#include "foundation/UserGameData.h"
#include "platform/Backend.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/KeyValueStore.h"
#include "platform/Time.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

using namespace pellora;

namespace {

// Steps a headless engine by hand, 0.05 s a frame, and checks scene changes, stored options, the
// ticker and single services against it. The base scene carries BaseManager, while the logo, lobby
// and game scenes hold a probe that writes to this list when it is built or torn down. Tests
// compare the whole list, so a missing, extra or misplaced step fails. The list outlives a test,
// and so do BaseManager's store, option and user data, which is why set-up and tear-down have a
// fixed order. A frame has to run before BaseManager is used.
std::vector<std::string> events;

// A content scene that reports when it is built and torn down.
class SceneProbe : public Behaviour {
public:
    void Awake() override { events.push_back("built " + gameObject().scene()->name()); }
    void OnDestroy() override { events.push_back("unloaded " + gameObject().scene()->name()); }
};

struct FlowFixture : ::testing::Test {
    // The process id keeps test processes that run side by side out of each other's store.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("pellora-flow-" + std::to_string(::getpid()));
    std::unique_ptr<Engine> engine;

    void SetUp() override {
        events.clear();
        std::filesystem::create_directories(dir);
        // The store is in place before the engine exists, so BaseManager finds it however early it
        // reads.
        BaseManager::setStore(KeyValueStore::open((dir / "store.db").string()));
        engine = std::make_unique<Engine>(makeHeadlessBackend(), EngineOptions{0.05});
        auto& scenes = engine->scenes();
        // Registering only hands over the builder; the objects are made when the scene is loaded.
        scenes.registerScene(0, "BaseScene",
                             [](Scene&) { GameObject::Create("BaseManager")->AddComponent<BaseManager>(); });
        for (SceneNum s : {SceneNum::LogoScene, SceneNum::LobbyScene, SceneNum::GameScene})
            scenes.registerScene(toInt(s), std::string(EnumHelper::EnumToString(s)),
                                 [](Scene&) { GameObject::Create("probe")->AddComponent<SceneProbe>(); });
        scenes.LoadScene(0);
    }
    // The engine goes first, while the user data and the store its objects may still use are
    // there; the store is let go before its folder is deleted.
    void TearDown() override {
        engine.reset();
        BaseManager::userGameData.reset();
        BaseManager::setStore(nullptr);
        std::filesystem::remove_all(dir);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine->step();
    }
    // Dereferenced unchecked: call it only after a frame has built the base scene.
    BaseManager& base() { return *BaseManager::instance(); }
};

TEST_F(FlowFixture, LaunchLoadsTheLogoSceneAndKeepsTheBaseSceneActive) {
    frames(3);
    ASSERT_NE(BaseManager::instance(), nullptr);
    EXPECT_NE(base().PlayTimeMng, nullptr);
    EXPECT_EQ(BaseManager::option.BgmVol, 1.0f);
    // Equality with the whole list also shows that neither lobby nor game was built and that
    // nothing was unloaded.
    EXPECT_EQ(events, std::vector<std::string>{"built LogoScene"});
    EXPECT_EQ(engine->scenes().GetActiveScene()->name(), "BaseScene");
}

TEST_F(FlowFixture, SceneChangeRunsInItsFixedOrder) {
    frames(3);
    double startedAt = -1, completedAt = -1;
    base().SceneLoadStart = [&] {
        startedAt = Time::timeAsDouble();
        events.push_back("start");
    };
    base().SceneLoadComplete = [&] {
        completedAt = Time::timeAsDouble();
        events.push_back("complete, active " + engine->scenes().GetActiveScene()->name());
    };
    // Drops the "built LogoScene" of the launch, so the list holds this change alone.
    events.clear();
    base().convertScene("LogoScene", SceneNum::LobbyScene);
    EXPECT_EQ(events, std::vector<std::string>{"start"}) << "SceneLoadStart runs at once";
    // Three frames are 0.15 s, still short of the 0.2 s wait.
    frames(3);
    EXPECT_EQ(events.size(), 1u) << "the unload waits 0.2 s";
    // The frame limit ends the loop if the change never finishes.
    while (base().converting() && Time::frameCount() < 100)
        engine->step();
    EXPECT_EQ(events, (std::vector<std::string>{"start", "unloaded LogoScene", "built LobbyScene",
                                                "complete, active LobbyScene"}));
    EXPECT_NEAR(completedAt - startedAt, 0.2 + 2 * 0.05, 1e-6)
        << "0.2 s, then an unload and a load of a frame each";
    EXPECT_NEAR(Time::timeAsDouble() - completedAt, 0.2, 1e-6) << "the change ends 0.2 s after the load";
    // The base scene and the lobby; the logo is gone.
    EXPECT_EQ(engine->scenes().sceneCount(), 2);
}

TEST_F(FlowFixture, ConvertWithNoSceneToCloseOnlyLoads) {
    frames(3);
    engine->scenes().UnloadSceneAsync("LogoScene");
    frames(1);
    // The direct unload has logged "unloaded LogoScene" by now; clearing it leaves only what
    // convertScene causes.
    events.clear();
    base().convertScene("", SceneNum::LobbyScene);
    frames(12);
    EXPECT_EQ(events, std::vector<std::string>{"built LobbyScene"});
    EXPECT_EQ(engine->scenes().GetActiveScene()->name(), "LobbyScene");
}

TEST_F(FlowFixture, OptionsRoundTripThroughTheDeviceStore) {
    frames(1);
    BaseManager::option.BgmVol = 0.25f;
    BaseManager::option.SfxVol = 0.5f;
    base().saveOption();
    // Wipes the values in memory, so the ones compared below can only come from the store.
    BaseManager::option = Option{};
    base().loadOption();
    EXPECT_EQ(BaseManager::option.BgmVol, 0.25f);
    EXPECT_EQ(BaseManager::option.SfxVol, 0.5f);
}

// ---- The ticker --------------------------------------------------------------------------------

struct TickerFixture : FlowFixture {
    int newDayChecks = 0;
    void SetUp() override {
        FlowFixture::SetUp();
        ASSERT_TRUE(DataManager::LoadTableData());
        // Runs after the tables are loaded and before base() is used, which needs the built scene.
        frames(1);
        BaseManager::userGameData = std::make_unique<UserGameData>();
        base().PlayTimeMng->newDayCheck = [&](bool) { ++newDayChecks; };
    }
    // Adding 0.5 rounds to the nearest frame: 3.2 / 0.05 may come out just under 64, and plain
    // truncation would then lose a frame.
    void seconds(double s) { frames(static_cast<int>(s / 0.05 + 0.5)); }
};

TEST_F(TickerFixture, CountsRealSecondsThroughAPausedRunAndAsksForTheNewDayOnce) {
    seconds(180);          // the lobby
    Time::setTimeScale(0); // a run stopped by its level-up pause
    seconds(125);
    Time::setTimeScale(1);
    EXPECT_EQ(newDayChecks, 1);
    // 305 s have passed, so a count below 5 shows that it started again along the way. Ticks in
    // scaled time would have stopped at 180.
    EXPECT_LT(BaseManager::userGameData->TimeCheck(), 5);
}

TEST_F(TickerFixture, TimeStackReadsTheCountThenZero) {
    // The extra 0.2 s keeps the third tick clear of the edge without reaching a fourth.
    seconds(3.2);
    EXPECT_EQ(base().PlayTimeMng->TimeStack(), 3);
    EXPECT_EQ(base().PlayTimeMng->TimeStack(), 0);
}

TEST_F(TickerFixture, AdGemRefreshIsThirtyMinutesAfterTheLastSave) {
    BaseManager::userGameData->LastSave(1'000'000);
    base().PlayTimeMng->adGemRefresh();
    // In milliseconds: 1,000,000 + 30 x 60 x 1000 = 2,800,000.
    EXPECT_EQ(BaseManager::userGameData->NextAdGemTime(), 2'800'000);
    EXPECT_TRUE(base().PlayTimeMng->isSetUserData);
    base().PlayTimeMng->setStoreCheck(2'700'000);
    seconds(1.2);
    // 2,800,000 - 2,700,000 leaves 100,000 ms. In 1.2 s one whole tick passes and takes 1000, so
    // the result is 99,000 and not 98,800.
    EXPECT_EQ(base().PlayTimeMng->AdGem_LeftTime().count(), 99'000);
}

// ---- Single services ---------------------------------------------------------------------------

class Service : public TSingleton<Service> {
public:
    // Atomic because the first use, and with it Init, may happen on whichever thread comes first.
    static inline std::atomic<int> made{0};
    void Init() override {
        ++made;
        TSingleton<Service>::Init();
    }
};

TEST_F(FlowFixture, ASingleServiceIsMadeOnceUnderConcurrentFirstUse) {
    frames(1);
    Service::made = 0;
    // Holds the threads back until all are started, so that their first calls fall together.
    std::atomic<bool> go{false};
    std::vector<Service*> seen(8, nullptr);
    std::vector<std::thread> threads;
    // The index is captured by value, giving each thread its own slot; the vector keeps its size,
    // so the writes need no lock.
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&, i] {
            while (!go)
                std::this_thread::yield();
            seen[i] = Service::instance();
        });
    go = true;
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(Service::made, 1);
    for (Service* s : seen)
        EXPECT_EQ(s, seen[0]);
    // Eight null pointers would also be equal to each other, hence this separate check.
    ASSERT_NE(seen[0], nullptr);
    EXPECT_EQ(seen[0]->gameObject().name(), "Service");
    EXPECT_EQ(seen[0]->gameObject().scene()->name(), "BaseScene") << "kept across scene changes";
}

} // namespace
