// The shared windows: binding by enumeration names and its error lines, openWin and getWin on
// missing windows, the message window's toast and action cases, the currency splits and flights,
// the celebration switches, and the run's stick above the windows.
#include "foundation/BaseManager.h"
#include "foundation/DataManager.h"
#include "foundation/UIBase.h"
#include "foundation/UserGameData.h"
#include "foundation/WindowManager.h"
#include "foundation/accountList.h"
#include "foundation/celebrationEffect.h"
#include "foundation/coingenerator.h"
#include "foundation/curFabs.h"
#include "foundation/gameValues.h"
#include "foundation/messagePopup.h"
#include "foundation/purchasePopup.h"
#include "foundation/skillLaunchTap.h"
#include "platform/Backend.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/FloatingJoystick.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sqlite3.h>
#include <unistd.h>

#include <cmath>

using namespace pellora;

namespace {

// The three members cover the outcomes of binding: title is found twice, icon is an object without
// a text, and missing has no object at all. Their order gives the indices 0, 1 and 2 used in the
// checks.
PELLORA_ENUM(panelParts, title, icon, missing)

struct Engined : ::testing::Test {
    std::unique_ptr<Engine> engine;
    void start(int w = 0, int h = 0) {
        engine = std::make_unique<Engine>(makeHeadlessBackend(w, h), EngineOptions{1.0 / 60});
        // Clearing comes before registering because it also drops window templates; the other way
        // round, no shared window could be created.
        Resources::clear();
        registerWindowTemplates();
        engine->scenes().registerScene(0, "Base", nullptr);
        engine->scenes().LoadScene(0);
        engine->step();
    }
    void SetUp() override { start(); }
    void TearDown() override {
        // The engine and its objects go before the profile, so nothing still running can reach a
        // profile that has been deleted.
        engine.reset();
        BaseManager::userGameData.reset();
        Resources::clear();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine->step();
    }
};

// Names its texts and objects through the same enumeration but gives none for images, which leaves
// that list empty after binding.
struct Panel : UIBase {
    std::optional<EnumNames> GetEnumText() const override { return EnumNames::of<panelParts>(); }
    std::optional<EnumNames> GetEnumObject() const override { return EnumNames::of<panelParts>(); }
};

using UIBaseTest = Engined;

TEST_F(UIBaseTest, BindsByMemberNamesAndWritesItsErrorLines) {
    GameObject* root = CreateUiObject("panel", nullptr);
    auto* panel = root->AddComponent<Panel>();
    Text* first = CreateUiObject("title", root)->AddComponent<Text>();
    GameObject* group = CreateUiObject("group", root);
    group->SetActive(false); // hidden children are bound too
    Text* second = CreateUiObject("title", group)->AddComponent<Text>();
    GameObject* icon = CreateUiObject("icon", group);
    (void)first;
    // The capture starts before SetContent, since the error lines are written during that call.
    LogCapture log;
    panel->SetContent();
    ASSERT_EQ(panel->mTxts.size(), 3u);
    EXPECT_EQ(panel->mTxts[0], second);  // the later match wins
    EXPECT_EQ(panel->mTxts[1], nullptr); // "icon" has no text
    EXPECT_EQ(panel->mTxts[2], nullptr);
    ASSERT_EQ(panel->mGos.size(), 3u);
    EXPECT_EQ(panel->mGos[1], icon);
    // A line without "Find not" reports a name matched more than once; one with it reports a name
    // that matched nothing.
    EXPECT_TRUE(log.contains("SetTransform Error : title"));
    EXPECT_TRUE(log.contains("Find not SetTransform Error : icon"));
    EXPECT_TRUE(log.contains("Find not SetTransform Error : missing"));
    EXPECT_TRUE(log.contains("SetLabel Error : title"));
    EXPECT_TRUE(log.contains("Find not SetLabel Error : missing"));
    // The icon object exists and only lacks a text, so its slot stays null without an error line.
    // A maintainer reading mTxts therefore has to expect null even when the log is quiet.
    EXPECT_FALSE(log.contains("Find not SetLabel Error : icon"));
    EXPECT_TRUE(panel->mImgs.empty()); // kinds without an enumeration stay empty
}

TEST_F(UIBaseTest, SkillLaunchTapBindsItsLinesAndBoxes) {
    GameObject* root = CreateUiObject("tap", nullptr);
    auto* tap = root->AddComponent<skillLaunchTap>();
    // One object is made for each name, so nothing is missing or doubled and the log has to stay
    // empty.
    for (const auto& name : EnumHelper::EnumsToString<skillLaunchTap::e_Line>())
        CreateUiObject(name, root)->AddComponent<Image>();
    for (const auto& name : EnumHelper::EnumsToString<skillLaunchTap::e_box>())
        CreateUiObject(name, root);
    LogCapture log;
    tap->SetContent();
    ASSERT_EQ(tap->mLines.size(), 11u);
    ASSERT_EQ(tap->mBoxes.size(), 11u);
    // Spot checks on the index order: slot 10 is the last of the eleven lines, and slot 5 lies in
    // the middle of the boxes.
    EXPECT_EQ(tap->mLines[10]->gameObject().name(), "l_toRico");
    EXPECT_EQ(tap->mBoxes[5]->name(), "b_Hammer");
    EXPECT_TRUE(log.lines().empty());
}

using WindowManagerTest = Engined;

TEST_F(WindowManagerTest, OpenWinOnAMissingWindowCreatesAllButOpensNone) {
    WindowManager* wm = WindowManager::instance();
    ASSERT_NE(wm, nullptr);
    EXPECT_EQ(wm->gameObject().layer(), 5);
    LogCapture log;
    // The first request finds no window, so the manager creates the whole set, logs the line
    // checked below and returns the new window still closed. Callers who want it shown have to ask
    // again, as the second openWin does.
    GameObject* w = wm->openWin(Windows::win_purchase);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(log.contains("해당 창은 아직 미생성이거나 방금 생성됬거나 없습니다."));
    // All six windows are created by the one request, not just the purchase window.
    EXPECT_EQ(wm->windowPack.size(), 6u);
    EXPECT_FALSE(w->activeSelf());
    ASSERT_NE(wm->Win_message, nullptr);
    EXPECT_FALSE(wm->Win_message->gameObject().activeSelf());
    EXPECT_NE(wm->Win_coinGenerator, nullptr);
    EXPECT_NE(wm->Win_accountList, nullptr);
    EXPECT_FALSE(wm->Win_accountList->gameObject().activeSelf());
    // Stretched over the layer.
    EXPECT_EQ(rectOf(*w).size(), (Vector2{kReferenceWidth, kReferenceHeight}));
    // Now it exists: opening opens it.
    log.clear();
    EXPECT_EQ(wm->openWin(Windows::win_purchase), w);
    EXPECT_TRUE(w->activeSelf());
    // The window opens by growing, never faded out.
    for (CanvasGroup* g : w->GetComponents<CanvasGroup>())
        EXPECT_GT(g->alpha, 0);
    EXPECT_TRUE(log.lines().empty());
    // Closing the purchase window ends the celebration.
    wm->Win_celebrate->whenPurchase();
    EXPECT_TRUE(wm->Win_celebrate->Fire->activeSelf());
    wm->Win_purchase->close();
    EXPECT_FALSE(wm->Win_celebrate->Fire->activeSelf());
    EXPECT_FALSE(wm->Win_celebrate->Feather->activeSelf());
}

TEST_F(WindowManagerTest, AWindowWithoutTemplateIsNamedAndReportedMissing) {
    // Drops the templates that start() registered, so there is nothing to create a window from.
    Resources::clear();
    WindowManager* wm = WindowManager::instance();
    LogCapture log;
    EXPECT_EQ(wm->getWin(Windows::win_message), nullptr);
    EXPECT_TRUE(log.contains("win_message"));
    EXPECT_TRUE(log.contains("??? 뭐지? 없대."));
    EXPECT_EQ(wm->openWin(Windows::win_coinAni), nullptr);
    // A failed creation leaves no null entry behind in the pack.
    EXPECT_TRUE(wm->windowPack.empty());
}

TEST_F(WindowManagerTest, CelebrationSwitches) {
    auto* c = WindowManager::instance()->getWin(Windows::win_celebrateEff)->GetComponent<celebrationEffect>();
    // Reads the three effects in the order Fire, Feather, Firecrumb, the order of the expected
    // arrays below.
    auto state = [&] {
        return std::array<bool, 3>{c->Fire->activeSelf(), c->Feather->activeSelf(),
                                   c->Firecrumb->activeSelf()};
    };
    EXPECT_EQ(state(), (std::array<bool, 3>{false, false, false}));
    c->whenPurchase();
    EXPECT_EQ(state(), (std::array<bool, 3>{true, true, false}));
    // Nothing is closed between the two calls, so whenNewResult itself has to put out Fire and
    // Feather before the state can match.
    c->whenNewResult();
    EXPECT_EQ(state(), (std::array<bool, 3>{false, false, true}));
    c->allClose();
    EXPECT_EQ(state(), (std::array<bool, 3>{false, false, false}));
}

// Loads all shared windows up front and keeps the message window at hand, so the tests start with
// it created but hidden.
struct MessageTest : Engined {
    messagePopup* popup = nullptr;
    void SetUp() override {
        // The base set-up has to run first: the window manager needs the engine, its scene and the
        // registered templates.
        Engined::SetUp();
        WindowManager::instance()->LoadWin();
        popup = WindowManager::instance()->Win_message;
        ASSERT_NE(popup, nullptr);
    }
    float alpha() const { return popup->group->alpha; }
    Vector2 at() const { return popup->msgPos->anchoredPosition(); }
};

TEST_F(MessageTest, ToastRisesFadesAndHidesAfterTwoSeconds) {
    WindowManager::instance()->showMessage("저장되었습니다.");
    EXPECT_TRUE(popup->gameObject().activeSelf());
    // isPlay marks a running toast. The dim layer and the button belong to action messages, so a
    // toast leaves both off.
    EXPECT_TRUE(popup->isPlay);
    EXPECT_FALSE(popup->dim->activeSelf());
    EXPECT_FALSE(popup->actButton->gameObject().activeSelf());
    frames(60); // one second
    // The opacity falls by half in each second, so after 60 frames it is 1 - 0.5 = 0.5, and it
    // would reach 0 at two seconds.
    EXPECT_NEAR(alpha(), 0.5f, 0.02f);
    EXPECT_NEAR(at().y, -20, 0.5f);
    // Makes 121 frames in all, one more than two seconds, so a small rounding error in the summed
    // frame times can't leave the toast up.
    frames(61);
    EXPECT_FALSE(popup->gameObject().activeSelf());
    EXPECT_FALSE(popup->isPlay);
}

TEST_F(MessageTest, AFailedSaveTellsThePlayerAndTheNextSaveWritesEverything) {
    namespace fs = std::filesystem;
    // The process id in the folder name keeps test runs going on at the same time out of each
    // other's store.
    const fs::path dir = fs::temp_directory_path() / ("pellora-save-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string path = (dir / "store.db").string();
    ASSERT_TRUE(DataManager::LoadTableData());
    // The saves below name no store, so they go to the one set here.
    BaseManager::setStore(KeyValueStore::open(path));
    ASSERT_NE(BaseManager::store(), nullptr);
    UserGameData profile;
    profile.Coin(777);
    // Another connection holds the write lock, as a stuck or full disk refuses the write.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // An exclusive transaction on a second connection keeps the store's own connection from
    // writing until the COMMIT below.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_FALSE(profile.saveOffLineData());
    EXPECT_TRUE(popup->gameObject().activeSelf());
    EXPECT_TRUE(popup->isPlay);
    EXPECT_EQ(popup->msg->text(), "기록을 저장하지 못했습니다. 다음 저장 때 다시 시도합니다.");
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    // The next save point writes the whole profile, the coins earned meanwhile too.
    profile.Coin(800);
    // The check reads 800 rather than 777: a save takes the profile as it is now and doesn't
    // replay the one that failed.
    EXPECT_TRUE(profile.saveOffLineData());
    // Loading into a second profile proves that the value came from the store and not from memory.
    UserGameData loaded;
    ASSERT_TRUE(loaded.loadOffLineData());
    EXPECT_EQ(loaded.Coin(), 800);
    // The store is let go before its folder is deleted.
    BaseManager::setStore(nullptr);
    DataManager::clear();
    fs::remove_all(dir);
}

TEST_F(MessageTest, AnUnreadableDeviceRecordTellsThePlayer) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("pellora-unreadable-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    ASSERT_TRUE(DataManager::LoadTableData());
    auto store = KeyValueStore::open((dir / "store.db").string());
    ASSERT_TRUE(store);
    // The JSON breaks off before its closing brace, so it can't be parsed, though the record
    // itself exists under the profile's key.
    ASSERT_TRUE(store->setString(std::string(gameValues::offlineKey), "{\"_property\": 5"));
    UserGameData profile;
    EXPECT_FALSE(profile.loadOffLineData(*store));
    // The player is told by a toast, which needs no answer, while the failed load is reported to
    // the caller through the return value.
    EXPECT_TRUE(popup->isPlay);
    EXPECT_EQ(popup->msg->text(), "기기의 기록을 읽을 수 없어 사본을 따로 보관했습니다.");
    store.reset();
    DataManager::clear();
    fs::remove_all(dir);
}

TEST_F(MessageTest, SecondToastRestartsTheFadeAtTheCentre) {
    popup->showMessage("하나");
    frames(90);
    // After 90 frames the opacity is 1 - 0.5 * 1.5 = 0.25, so the first toast is well into its
    // fade when the second arrives.
    ASSERT_LT(alpha(), 0.3f);
    popup->showMessage("둘");
    // The same window serves both toasts, so the new one has to reset the clock and the position,
    // or it would take over the old fade and vanish early.
    EXPECT_EQ(popup->time, 0);
    EXPECT_EQ(at(), (Vector2{0, 0}));
    EXPECT_EQ(popup->msg->text(), "둘");
    frames(1);
    EXPECT_NEAR(alpha(), 1 - 0.5f / 60, 1e-3);
    frames(100); // the first toast's two seconds have long passed; this one is still on
    EXPECT_TRUE(popup->gameObject().activeSelf());
    // 101 frames have run since the second toast, giving 1 - 0.5 * 101 / 60, about 0.16. Counted
    // from the first toast it would be 191 frames, past the 120 at which a toast hides.
    EXPECT_NEAR(alpha(), 1 - 0.5f * 101 / 60, 0.02f);
}

TEST_F(MessageTest, ActionMessageStopsAToastAndRunsItsActionOnOk) {
    popup->showMessage("토스트");
    frames(60);
    int acted = 0;
    WindowManager::instance()->showActMessage("정말 나가시겠습니까?", [&] { ++acted; });
    // The toast was half faded by now. Without ending its play and restoring opacity and position,
    // the question would go on fading and hide before it was answered.
    EXPECT_FALSE(popup->isPlay);
    EXPECT_EQ(alpha(), 1);
    EXPECT_EQ(at(), (Vector2{0, 0}));
    EXPECT_TRUE(popup->dim->activeSelf());
    EXPECT_TRUE(popup->actButton->gameObject().activeSelf());
    EXPECT_FALSE(popup->picture->activeSelf());
    // Three seconds, longer than a toast lasts.
    frames(180); // no fade, no hiding
    EXPECT_TRUE(popup->gameObject().activeSelf());
    EXPECT_EQ(alpha(), 1);
    // The button, pressed through the UI.
    Vector2 ok = rectOf(popup->actButton->gameObject()).screenRect().center();
    // The press and the release get a frame each, so the interface sees the button held before it
    // is let go. The action runs once and the window hides itself.
    engine->input().touchDown(0, ok);
    frames(1);
    engine->input().touchUp(0, ok);
    frames(1);
    EXPECT_EQ(acted, 1);
    EXPECT_FALSE(popup->gameObject().activeSelf());
}

TEST_F(MessageTest, PresentMessageShowsThePictureAndTheSubTextWhenGiven) {
    Sprite gem = Resources::LoadSprite("ui/gem");
    popup->showPresentAct("보석을 받았습니다.", gem, nullptr, "");
    EXPECT_TRUE(popup->picture->activeSelf());
    EXPECT_EQ(popup->pictureImg->sprite, gem);
    // An empty sub-text hides its object instead of leaving an empty line on show.
    EXPECT_FALSE(popup->subText->gameObject().activeSelf());
    popup->showPresentAct("보석을 받았습니다.", gem, nullptr, "우편함을 확인하세요");
    EXPECT_TRUE(popup->subText->gameObject().activeSelf());
    popup->okButton(); // no action: just hides
    EXPECT_FALSE(popup->gameObject().activeSelf());
}

// The sub-text follows only its own text: a gift whose picture is missing still tells what came.
// An action message after it hides both again.
TEST_F(MessageTest, PresentMessageWithoutAPictureStillShowsItsSubText) {
    popup->showPresentAct("선물을 받았습니다.", nullptr, nullptr, "코인 100");
    // The picture object is switched on even without a sprite, so code that needs to know whether
    // there is an image has to look at the sprite, not at the object.
    EXPECT_TRUE(popup->picture->activeSelf());
    EXPECT_EQ(popup->pictureImg->sprite, nullptr);
    ASSERT_TRUE(popup->subText->gameObject().activeSelf());
    EXPECT_EQ(popup->subText->text(), "코인 100");
    EXPECT_TRUE(popup->dim->activeSelf());

    popup->showActMessage("확인하세요", nullptr);
    EXPECT_FALSE(popup->picture->activeSelf());
    EXPECT_FALSE(popup->subText->gameObject().activeSelf());
    EXPECT_EQ(popup->msg->text(), "확인하세요");
}

// With cnt 0 the function picks the number of icons itself: ten for 23 or 11, five for 7 or 10,
// three for 3 and none for 0. Another cnt sets that number, so 7 over 2 gives 3 and 4. What
// doesn't divide evenly goes to the last icons: 23 over ten is seven of 2 and three of 3, and the
// portions still add up to 23.
TEST(CoinSplit, PortionsFollowTheIconCountRule) {
    struct Case {
        int count, cnt;
        std::vector<int> portions;
    };
    const Case cases[] = {
        {23, 0, {2, 2, 2, 2, 2, 2, 2, 3, 3, 3}},
        {7, 0, {1, 1, 1, 2, 2}},
        {7, 2, {3, 4}},
        {3, 0, {1, 1, 1}},
        {10, 0, {2, 2, 2, 2, 2}},
        {11, 0, {1, 1, 1, 1, 1, 1, 1, 1, 1, 2}},
        {0, 0, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(coingenerator::splitWealth(c.count, c.cnt), c.portions) << c.count;
}

using CoinFlightTest = Engined;

TEST_F(CoinFlightTest, IconsFlyToTheTargetAndCreditAsTheyLand) {
    ASSERT_TRUE(DataManager::LoadTableData());
    // Landing icons credit this profile, so it has to exist before the first flight.
    BaseManager::userGameData = std::make_unique<UserGameData>();
    WindowManager* wm = WindowManager::instance();
    wm->LoadWin();
    coingenerator* gen = wm->Win_coinGenerator;
    int refreshed = 0;
    // Runs once for each coin icon that lands, which lets the test count landings.
    gen->RefreshFollowCost = [&] { ++refreshed; };
    const Vector3 target{1200, 200, 0};
    gen->getWealth2Point({720, 1480, 0}, target, currency::coin, 23, 3, 0);
    frames(40); // all ten have left; none has landed yet
    // The 23 coins travel as ten icons, following the split rule above.
    ASSERT_EQ(gen->pool.size(), 10u);
    EXPECT_EQ(refreshed, 0);
    frames(120);
    EXPECT_EQ(refreshed, 10);
    // The portions carried by the ten icons add up to the full amount, with nothing lost or
    // credited twice.
    EXPECT_EQ(static_cast<int>(BaseManager::userGameData->followCoin), 23);
    // Landed icons stay in the pool, hidden and marked free, so that a later flight can take them.
    for (curFabs* icon : gen->pool) {
        EXPECT_FALSE(icon->IsUse);
        EXPECT_FALSE(icon->gameObject().activeSelf());
    }
    // Icons are reused, gems credit their own counter, ap credits nothing.
    gen->getWealth2Point({720, 1480, 0}, target, currency::gem, 7, 0, 2);
    gen->getWealth2Point({720, 1480, 0}, target, currency::ap, 3, 1, 0);
    frames(160);
    // The gem and ap flights overlap but need no more than the ten icons already made, so the pool
    // doesn't grow.
    EXPECT_EQ(gen->pool.size(), 10u);
    EXPECT_EQ(static_cast<int>(BaseManager::userGameData->followGem), 7);
    EXPECT_EQ(static_cast<int>(BaseManager::userGameData->followCoin), 23);
    // Straight flights of the run land in half a second.
    refreshed = 0;
    gen->getDirect(target, currency::coin, 1);
    // 29 frames are about 0.48 seconds, just short of the landing; three more make about 0.53,
    // just past it.
    frames(29);
    EXPECT_EQ(refreshed, 0);
    frames(3);
    EXPECT_EQ(refreshed, 1);
}

// The run's stick on its own canvas above the loaded (closed) shared windows and a lobby's
// full-screen image: the thumb's drag right and up the screen reaches the stick, not what lies
// under it, and points it that way at full length.
TEST_F(WindowManagerTest, TheStickAboveTheWindowsTakesTheThumbAndPointsAlongTheDrag) {
    GameObject* lobby = GameObject::Create("lobby");
    lobby->AddComponent<Canvas>();
    GameObject* bg = CreateUiObject("bg", lobby);
    // The image covers the whole screen, so it lies under the thumb and would be a rival for the
    // touch.
    rectOf(*bg).stretch();
    bg->AddComponent<Image>();
    WindowManager::instance()->LoadWin();
    GameObject* run = GameObject::Create("run");
    // The higher sorting order puts the stick in front of the lobby's canvas; without it the
    // background could receive the drag instead.
    run->AddComponent<Canvas>()->setSortingOrder(1);
    GameObject* area = CreateUiObject("stick", run);
    rectOf(*area).stretch();
    auto* stick = area->AddComponent<FloatingJoystick>();
    frames(1);
    engine->input().touchDown(0, {720, 2200});
    frames(1);
    // Going up the screen lowers the touch's y, from 2200 to 2080, while the stick's direction
    // counts up as positive y.
    engine->input().touchMove(0, {860, 2080}); // 140 right, 120 up: beyond the stick's reach
    frames(2);
    EXPECT_GT(stick->Direction().magnitude(), 0.9f);
    const float drag = std::hypot(140.0f, 120.0f);
    // The drag is about 184 long, so the unit direction is about 0.76 across and 0.65 up.
    EXPECT_NEAR(stick->Direction().x, 140 / drag, 1e-3);
    EXPECT_NEAR(stick->Direction().y, 120 / drag, 1e-3);
}

} // namespace
