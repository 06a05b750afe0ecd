// The logo and the lobby headless, as a player meets them without a server: the offline first
// start, an unreadable device profile, the season check, the radar's availability and countdown,
// the pager's swipes and tabs, the ten-minute day check, and a walk from the logo through the
// lobby's pages into a run.
#include "app/SceneList.h"
#include "foundation/BaseManager.h"
#include "foundation/DataManager.h"
#include "foundation/EnumHelper.h"
#include "foundation/SoundManager.h"
#include "foundation/UserEntity.h"
#include "foundation/UserGameData.h"
#include "foundation/WindowManager.h"
#include "foundation/gameValues.h"
#include "foundation/messagePopup.h"
#include "lobby/LobbyScene.h"
#include "lobby/LogoScene.h"
#include "lobby/NestedScrollManager.h"
#include "lobby/lobbyComp.h"
#include "lobby/nickChangePopup.h"
#include "online/OnlineStartUp.h"
#include "platform/Backend.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/KeyValueStore.h"
#include "platform/audio/Audio.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "run/GameScene.h"
#include "run/clockManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

using namespace pellora;

namespace {

namespace fs = std::filesystem;

// The whole game headless over a device store of its own.
struct Game : ::testing::Test {
    // The process id keeps test processes running at the same time out of each other's stores.
    // Tests within one process share the path, so SetUp empties it first.
    fs::path dir = fs::temp_directory_path() / ("pellora-lobby-" + std::to_string(::getpid()));
    // Null until start(), which lets a test put data in the store before the logo reads it.
    // TearDown therefore has to cope with a null engine.
    std::unique_ptr<Engine> engine;

    // Only the folder and the store are made here. A test calls start() itself, after any
    // preparation of the store or the audio device.
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
        BaseManager::setStore(KeyValueStore::open((dir / "store.db").string()));
    }
    // Begins at scene 0, the logo. The logo's objects are not there at once, so callers step with
    // until() before touching them.
    void start() {
        engine = std::make_unique<Engine>(makeHeadlessBackend(540, 1110), EngineOptions{1.0 / 60, 1});
        registerGameScenes(engine->scenes());
        engine->scenes().LoadScene(0);
    }
    // The order matters: scenes unload while the engine, the profile and the store still exist,
    // and the store is let go before its folder is deleted. The BaseManager values are static and
    // would otherwise leak into the next test. A test that has already reset the engine skips the
    // unload.
    void TearDown() override {
        if (engine) engine->scenes().unloadAll();
        engine.reset();
        BaseManager::userGameData.reset();
        BaseManager::NeedPatch = false;
        BaseManager::setStore(nullptr);
        fs::remove_all(dir);
    }
    KeyValueStore& store() { return *BaseManager::store(); }
    // Steps until `done` or `limit` frames.
    bool until(const std::function<bool()>& done, int limit = 3000) {
        // The condition is tested before each step, so one that already holds costs no frame. The
        // default 3000 frames are 50 s of game time at 1/60 s each.
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            engine->step();
        }
        // One more look, so that a condition met by the very last step still counts.
        return done();
    }
    // Looks the object up anew on each call, so no pointer is carried over a scene change. Gives
    // null when either the object or the component is missing, which makes it usable inside
    // until().
    template <typename T> T* find(const char* object) {
        GameObject* o = GameObject::Find(object);
        return o ? o->GetComponent<T>() : nullptr;
    }
    LogoScene* logo() { return find<LogoScene>("LogoScene"); }
    LobbyScene* lobby() { return find<LobbyScene>("LobbyScene"); }
    // Being loaded is not enough: the scene change must also have finished converting, so that the
    // taps that follow come after the transition. False after 3000 frames without both.
    bool inScene(const char* name) {
        return until([&] {
            return engine->scenes().GetSceneByName(name) && BaseManager::instance() &&
                   !BaseManager::instance()->converting();
        });
    }
    // A new profile names its snowman first, as the lobby asks: type a name and press "변경".
    void nameTheSnowman() {
        // Two frames give the popup time to appear. If it is missing or hidden the helper returns
        // quietly, and the calling test goes on.
        engine->step();
        engine->step();
        GameObject* popup = GameObject::Find("nicChangePanel");
        if (!popup || !popup->activeInHierarchy()) return;
        // The text is set on the field directly, but the confirmation goes through a real tap, so
        // the button's place and its handler are exercised too.
        popup->GetComponent<nickChangePopup>()->field->setText("눈사람");
        tap(centre("nickConfirm"));
        // The message needs a few frames to come up before its button can be hit.
        for (int i = 0; i < 3; ++i)
            engine->step();
        // The change is told in a message whose button takes it away.
        tap(centre("okButton"));
        engine->step();
    }
    // Press and release fall in separate frames, so the game sees the finger down for one step
    // before it lifts. Positions are in reference pixels: tests tap at x = 1320 although the
    // backend is 540 wide.
    void tap(Vector2 at) {
        engine->input().touchDown(0, at);
        engine->step();
        engine->input().touchUp(0, at);
        engine->step();
    }
    // A flick: the finger leaves the glass still moving, one step's way past its last move.
    void swipe(Vector2 from, Vector2 to, int steps) {
        // With 4 steps from x = 1000 to 300 the moves go to 825, 650 and 475, and the finger lifts
        // at 300. No move is sent for the end point, which leaves the last 175 units as the speed
        // of the flick. The cast to float keeps i / steps from rounding down to 0.
        engine->input().touchDown(0, from);
        engine->step();
        for (int i = 1; i < steps; ++i) {
            engine->input().touchMove(0, from + (to - from) * (static_cast<float>(i) / steps));
            engine->step();
        }
        engine->input().touchUp(0, to);
        engine->step();
    }
    // Where a UI object's centre is, in reference pixels.
    Vector2 centre(const char* object) {
        // The object must exist, since the result of Find is used unchecked. The position is that
        // of the current frame, so a page still sliding has to settle before its buttons are
        // tapped.
        GameObject* o = GameObject::Find(object);
        return rectOf(*o).screenRect().center();
    }
};

TEST_F(Game, TheOfflineFirstStartSavesAProfileUnderOfflineKeyAndShowsItsStatusesInOrder) {
    start();
    // The image array is indexed by enum on the next line, so the wait covers its three entries as
    // well as the scene object.
    ASSERT_TRUE(until([&] { return logo() != nullptr && logo()->mImgs.size() == 3; }));
    GameObject* press = &logo()->mImgs[toInt(LogoScene::E_IMAGE::pressButton)]->gameObject();
    EXPECT_FALSE(press->activeSelf());
    ASSERT_TRUE(until([&] { return logo()->loadCompleted(); }));
    EXPECT_TRUE(logo()->ConnectComplete());
    EXPECT_TRUE(press->activeSelf());
    // The whole sequence is compared, so a status that is missing, repeated or out of order fails
    // the test. The last entry is also the text left on screen.
    const std::vector<std::string> expected = {
        "눈내리는 중..", "눈 쌓이는 중..",    "눈 모으는 중..",           "눈 뭉치는 중..",
        "뽀득뽀득..",    "네트워크 연결체크", "오프라인 : 오프라인 뉴비", "데이터 로드 완료"};
    EXPECT_EQ(logo()->statuses(), expected);
    EXPECT_EQ(logo()->load->text(), "데이터 로드 완료");
    // Read back from the store and parsed again, rather than taken from the live profile, to prove
    // that the first start really wrote it.
    const auto saved = store().getString(std::string(gameValues::offlineKey));
    ASSERT_TRUE(saved);
    auto entity = UserEntity::loadData(*saved);
    ASSERT_TRUE(entity);
    // A newcomer's 1000 coins, the same figure the lobby shows in CoinTxt in the walk test below.
    EXPECT_EQ(entity->property._currency[0], 1000);
    EXPECT_FALSE(logo()->deviceProfileUnreadable());
}

TEST_F(Game, TheTeamLogoComesFirstAndThePressToStartWaitsForAFullBar) {
    start();
    ASSERT_TRUE(until([&] { return logo() != nullptr && logo()->mImgs.size() == 3; }));
    engine->step();
    auto shown = [&](LogoScene::E_IMAGE i) { return logo()->mImgs[toInt(i)]->gameObject().activeSelf(); };
    EXPECT_TRUE(shown(LogoScene::E_IMAGE::TeamLogo));
    EXPECT_FALSE(shown(LogoScene::E_IMAGE::GameLogo));
    ASSERT_TRUE(until([&] { return logo()->loadCompleted(); }));
    EXPECT_FALSE(shown(LogoScene::E_IMAGE::TeamLogo));
    EXPECT_TRUE(shown(LogoScene::E_IMAGE::GameLogo));
    EXPECT_FLOAT_EQ(logo()->fill->value(), 1.0f);
}

// An unreadable device profile and no cloud: the player is told, the text is kept aside, and the
// new profile is written only once the player has read the notice.
TEST_F(Game, AnUnreadableDeviceProfileWithoutACloudCopyIsKeptAsideAndThePlayerIsTold) {
    // JSON cut off inside an array: text is present under the key but cannot be parsed, which is a
    // different case from a first start with no profile.
    const std::string broken = R"({"_property":{"_currency":[52000,)";
    // Must come before start(), because the logo reads the device profile while it loads.
    store().setString(std::string(gameValues::offlineKey), broken);
    start();
    // Waits for the connection step and not for loadCompleted(), which stays false until the
    // notice is confirmed.
    ASSERT_TRUE(until([&] { return logo() != nullptr && logo()->ConnectComplete(); }));
    EXPECT_TRUE(logo()->deviceProfileUnreadable());
    messagePopup* message = WindowManager::instance()->Win_message;
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->gameObject().activeSelf());
    EXPECT_EQ(message->msg->text(), LogoScene::unreadableOfflineNotice);
    // 300 frames are 5 s, enough to show that the logo is held by the notice and not merely slow.
    for (int i = 0; i < 300; ++i)
        engine->step();
    EXPECT_FALSE(logo()->loadCompleted()) << "the way on waits for the notice";
    // This entry holds the key of the copy, not the text itself, so reaching the kept text takes
    // two lookups.
    const auto copyKey = store().getString(std::string(UserGameData::unreadableLatestKey));
    ASSERT_TRUE(copyKey);
    EXPECT_EQ(store().getString(*copyKey), broken);
    EXPECT_EQ(store().getString(std::string(gameValues::offlineKey)), broken)
        << "nothing written before the notice";

    message->okButton();
    ASSERT_TRUE(until([&] { return logo()->loadCompleted(); }));
    EXPECT_EQ(store().getString(*copyKey), broken) << "the unreadable text stays for support";
    // Only now has the offline key been overwritten, and what it holds can be parsed again.
    auto now = store().getString(std::string(gameValues::offlineKey));
    ASSERT_TRUE(now);
    EXPECT_TRUE(UserEntity::loadData(*now));
}

TEST_F(Game, ThePlayerGoesFromTheLogoThroughThePagesIntoARunAndBack) {
    start();
    ASSERT_TRUE(until([&] { return logo() != nullptr && logo()->loadCompleted(); }));
    tap(centre("pressButton"));
    ASSERT_TRUE(inScene("LobbyScene"));
    nameTheSnowman();
    LobbyScene* home = lobby();
    ASSERT_NE(home, nullptr);
    engine->step();
    // Pages are numbered 0 to 2 and the lobby is the last one, at scroll value 1.
    EXPECT_EQ(home->pager->targetIndex, 2) << "the lobby opens on its own page";
    EXPECT_EQ(GameObject::Find("CoinTxt")->GetComponent<Text>()->text(), "1000");
    EXPECT_EQ(GameObject::Find("GemTxt")->GetComponent<Text>()->text(), "10");
    EXPECT_EQ(GameObject::Find("RecordTxt")->GetComponent<Text>()->text(), "응애 나 아기눈사람");

    // A finger swiped to the right brings the snowman page, then the store; the tabs go back.
    swipe({1000, 1400}, {300, 1400}, 4);
    EXPECT_EQ(home->pager->targetIndex, 2) << "a leftward swipe on the last page stays";
    swipe({300, 1400}, {1000, 1400}, 4);
    EXPECT_EQ(home->pager->targetIndex, 1);
    // targetIndex changes as soon as the finger lifts, while the scroll value glides after it.
    // After 90 frames (1.5 s) it should rest at 0.5, the place of page 1.
    for (int i = 0; i < 90; ++i)
        engine->step();
    EXPECT_NEAR(home->pager->value(), 0.5f, 0.01f);
    swipe({300, 1400}, {1000, 1400}, 4);
    EXPECT_EQ(home->pager->targetIndex, 0);
    tap(centre("tab2"));
    EXPECT_EQ(home->pager->targetIndex, 2);
    // The page must have come to rest, because the tap below uses the start button's position at
    // that moment.
    for (int i = 0; i < 90; ++i)
        engine->step();

    tap(centre("startBtn"));
    ASSERT_TRUE(inScene("GameScene"));
    GameScene* run = nullptr;
    // The GameScene component may sit anywhere below a root object, so each root of the active
    // scene is searched.
    for (GameObject* root : engine->scenes().GetActiveScene()->GetRootGameObjects())
        if (auto* r = root->GetComponentInChildren<GameScene>()) run = r;
    ASSERT_NE(run, nullptr);
    for (int i = 0; i < 5; ++i)
        engine->step();
    // One coin and a time of 30 are enough to make the return visible: the lobby must show 1000 +
    // 1 = 1001 coins and a record text other than the newcomer's.
    run->getCoin(1, false);
    run->ClockMng()->RecordTime(30);
    // This tap and the two after it aim at fixed reference positions instead of named objects, so
    // they must follow if the pause button, the menu or the result screen is moved.
    tap({1320, 520}); // pause
    ASSERT_TRUE(run->Pause());
    tap({720, 1930}); // the menu's exit
    ASSERT_TRUE(run->GameOver());
    for (int i = 0; i < 90; ++i)
        engine->step();
    tap({720, 2280}); // the result's way home
    ASSERT_TRUE(inScene("LobbyScene"));
    // The new lobby gets only 10 frames to have its pager ready. The 200 frames after that let the
    // coin animation end before the total is read.
    ASSERT_TRUE(until([&] { return lobby() != nullptr && lobby()->pager != nullptr; }, 10));
    for (int i = 0; i < 200; ++i)
        engine->step();
    EXPECT_EQ(GameObject::Find("CoinTxt")->GetComponent<Text>()->text(), "1001") << "the coin has flown in";
    EXPECT_NE(GameObject::Find("RecordTxt")->GetComponent<Text>()->text(), "응애 나 아기눈사람");
}

// With a sound output (SDL_mixer's dummy driver, which the game treats as heard), the logo waits
// only for the clips it plays (the lobby music, the touch click): it completes its load with the
// others left to their threads. The lobby's start waits for them, so a run begins with every clip.
TEST_F(Game, TheLogoWaitsOnlyForItsOwnClipsAndARunStartsWithEveryClip) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 0); // never make noise from a test run
    // The device has to be in place before start(), since the logo begins loading clips when its
    // scene runs.
    std::unique_ptr<AudioDevice> heard = makeSdlAudioDevice();
    ASSERT_TRUE(heard) << "SDL_mixer did not open on the dummy driver";
    Audio::setDevice(std::move(heard));
    start();
    ASSERT_TRUE(until([&] { return logo() != nullptr && logo()->loadCompleted(); }));
    SoundManager* sound = SoundManager::instance();
    ASSERT_NE(sound, nullptr);
    // Holds what each clip slot contained at the moment the logo finished. All slots are copied
    // before the first check, so the expectations describe a single moment.
    struct Case {
        std::string clip;
        ClipPtr set;
        bool madeWithTheLogo;
    };
    std::vector<Case> cases;
    for (BGM b : EnumHelper::getEnumType<BGM>())
        cases.push_back({std::string(EnumHelper::EnumToString(b)),
                         sound->BGMClip[static_cast<std::size_t>(toInt(b))], b == BGM::Lobby});
    for (SFX s : EnumHelper::getEnumType<SFX>())
        cases.push_back({std::string(EnumHelper::EnumToString(s)),
                         sound->SFXClip[static_cast<std::size_t>(toInt(s))], s == SFX::click});
    // Each clip is either made or still pending. Only the lobby music and the click may be made
    // here; any other clip being ready would mean the logo had waited for it.
    for (const Case& c : cases) {
        EXPECT_EQ(c.set != nullptr, c.madeWithTheLogo) << c.clip;
        EXPECT_EQ(Audio::pending(c.clip), !c.madeWithTheLogo) << c.clip << " is left to its thread";
    }
    EXPECT_EQ(Audio::device().music().clip, sound->BGMClip[static_cast<std::size_t>(toInt(BGM::Lobby))]);

    tap(centre("pressButton"));
    ASSERT_TRUE(inScene("LobbyScene"));
    nameTheSnowman();
    engine->step();
    tap(centre("startBtn"));
    ASSERT_TRUE(inScene("GameScene"));
    // No waiting is allowed at this point: on arrival in the run each slot must already hold a
    // clip with samples.
    for (BGM b : EnumHelper::getEnumType<BGM>()) {
        const ClipPtr& clip = sound->BGMClip[static_cast<std::size_t>(toInt(b))];
        EXPECT_TRUE(clip && !clip->samples.empty()) << EnumHelper::EnumToString(b);
    }
    for (SFX s : EnumHelper::getEnumType<SFX>()) {
        const ClipPtr& clip = sound->SFXClip[static_cast<std::size_t>(toInt(s))];
        EXPECT_TRUE(clip && !clip->samples.empty()) << EnumHelper::EnumToString(s);
    }
    // Scenes and engine go first, while the audio device they play on still exists. The device and
    // the clips are static, so they are cleared here for the tests that follow. TearDown then
    // finds no engine and skips its own unload.
    engine->scenes().unloadAll();
    engine.reset();
    Audio::setDevice(nullptr);
    Audio::clearClips();
}

TEST_F(Game, EscBringsThePagerHomeAndClosesTheUpdateNotice) {
    start();
    ASSERT_TRUE(until([&] { return logo() != nullptr && logo()->loadCompleted(); }));
    // The Return key starts the game here in place of a tap on the press button.
    engine->input().keyDown(Key::Return);
    engine->step();
    engine->input().keyUp(Key::Return);
    ASSERT_TRUE(inScene("LobbyScene"));
    LobbyScene* home = lobby();
    engine->step();
    // Moves off the home page first; with the pager already on page 2 the Escape below would prove
    // nothing.
    home->pager->TapClick(0);
    engine->input().keyDown(Key::Escape);
    engine->step();
    engine->input().keyUp(Key::Escape);
    engine->step();
    EXPECT_EQ(home->pager->targetIndex, 2);

    // Called directly, so the notice can be tested without a server announcing a version. The
    // pager is home again by now, which leaves the panel as the only thing for this Escape to
    // close.
    home->openUpdate("1.2.4");
    GameObject* update = home->mGos[toInt(LobbyScene::eGO::updatePanel)];
    ASSERT_TRUE(update->activeSelf());
    EXPECT_EQ(home->mTxts[toInt(LobbyScene::eTmp::upVersion)]->text(),
              "1.2.4 버전이 출시되었습니다.\n업데이트 해도 되고 안해도 되고요.");
    engine->input().keyDown(Key::Escape);
    engine->step();
    engine->input().keyUp(Key::Escape);
    engine->step();
    EXPECT_FALSE(update->activeSelf());
}

// ---- Parts without the whole game -----------------------------------------------------------

struct Parts : ::testing::Test {
    std::unique_ptr<Engine> engine;
    // A bare scene without a builder: each test adds just the components it needs, on top of the
    // real tables and a fresh profile.
    void SetUp() override {
        engine = std::make_unique<Engine>(makeHeadlessBackend(), EngineOptions{1.0 / 60, 1});
        engine->scenes().registerScene(0, "Base", nullptr);
        engine->scenes().LoadScene(0);
        engine->step();
        ASSERT_TRUE(DataManager::LoadTableData());
        BaseManager::userGameData = std::make_unique<UserGameData>();
    }
    // The scene is unloaded before the profile goes, so components being destroyed can still reach
    // it.
    void TearDown() override {
        engine->scenes().unloadAll();
        engine.reset();
        BaseManager::userGameData.reset();
    }
    UserGameData& user() { return *BaseManager::userGameData; }
};

TEST_F(Parts, TheSeasonRecordIsKeptOnlyWhenTheSeasonCodeIsTheCurrentOne) {
    struct Case {
        const char* stored;
        bool kept;
    };
    // The same profile serves all the cases, so each one sets both the season code and the record
    // again before readyLobby compares them. With "season_6" stored, the 321 falls to 0.
    for (const Case c : {Case{"season_7", true}, Case{"season_6", false}, Case{"", false}}) {
        SCOPED_TRACE(c.stored);
        user().whenRecordNewSeason(c.stored);
        user().setNewSeasonRecord(321);
        OnlineStartUp::readyLobby("season_7");
        EXPECT_EQ(user().SeasonTimeRecord(), c.kept ? 321 : 0);
        // The key moves to the current season in each case, whether or not the record was kept.
        EXPECT_EQ(user().NowSeasonRankKey(), "season_7");
    }
}

// Builds the radar by hand, without the lobby page. Tests set the profile first, through elapsed()
// or RemoveAd(), and then call make(), so that Init() already meets the state under test.
struct Radar : Parts {
    lobbyComp* radar = nullptr;
    Text* text = nullptr;
    Image* face = nullptr;
    void make() {
        GameObject* canvas = GameObject::Create("canvas");
        canvas->AddComponent<Canvas>();
        GameObject* o = CreateUiObject("radar", canvas);
        face = o->AddComponent<Image>();
        text = CreateUiObject("raderTxt", canvas)->AddComponent<Text>();
        radar = o->AddComponent<lobbyComp>();
        radar->raderField = face;
        radar->raderTxt = text;
        radar->raderlazer = CreateUiObject("beam", o);
        radar->adImg = CreateUiObject("ad", o);
        // Init comes last, once the texts and images it works on are assigned.
        radar->Init();
    }
    // Times are in milliseconds, and the last save time plays the part of "now". For 899 seconds
    // the two values are 1,000,000 and 1,899,000.
    void elapsed(long seconds) {
        user().LastRaderTime(1'000'000);
        user().LastSave(1'000'000 + seconds * 1000);
    }
};

TEST_F(Radar, At899SecondsItWaitsOneSecondAndAt900ItCanBeTaken) {
    elapsed(899);
    make();
    EXPECT_FALSE(user().RaderRentalable());
    // 900 - 899 leaves one second, hence 00:01. The beam stays off and the ad mark stays on while
    // waiting.
    EXPECT_EQ(text->text(), "광고보고\n레이더 가져가기\n<size=125>00:01</size>");
    EXPECT_FALSE(radar->raderlazer->activeSelf());
    EXPECT_TRUE(radar->adImg->activeSelf());

    // The lobby stays open: one second later the radar can be taken.
    for (int i = 0; i < 62; ++i)
        engine->step();
    // The 62 frames come to about 1.03 s, just past the missing second, so it was the running
    // countdown that freed the radar, with no new Init.
    EXPECT_TRUE(user().RaderRentalable());
    EXPECT_EQ(text->text(), "광고보고\n레이더\n<size=125>가지러 가기</size>");
    EXPECT_TRUE(radar->raderlazer->activeSelf());
}

TEST_F(Radar, At900SecondsItCanBeTakenAtOnce) {
    // Exactly 900 already counts as available. Here Init finds it so at once, while the test above
    // gets there by waiting.
    elapsed(900);
    make();
    EXPECT_TRUE(user().RaderRentalable());
    EXPECT_EQ(text->text(), "광고보고\n레이더\n<size=125>가지러 가기</size>");
}

TEST_F(Radar, WithAdsRemovedEachTapTogglesItWithoutAnAd) {
    user().RemoveAd(true);
    make();
    EXPECT_FALSE(radar->adImg->activeSelf());
    EXPECT_EQ(text->text(), "레이더\n안챙겼어");
    // The radar starts as not taken, so three taps must give taken, not taken, taken. Two frames
    // pass before each check to let the change reach the text.
    for (bool on : {true, false, true}) {
        radar->getRader();
        engine->step();
        engine->step();
        EXPECT_EQ(user().IsSetRader(), on);
        EXPECT_EQ(text->text(), on ? "레이더\n챙겼어" : "레이더\n안챙겼어");
    }
}

TEST(RadarTime, TheRemainingTimeIsWrittenAsMinutesAndSeconds) {
    // waitingText takes the seconds already gone by, not those left: 0 gives the full 15:00, and
    // 839 gives 900 - 839 = 61 s, written 01:01.
    EXPECT_EQ(lobbyComp::waitingText(0), "광고보고\n레이더 가져가기\n<size=125>15:00</size>");
    EXPECT_EQ(lobbyComp::waitingText(839), "광고보고\n레이더 가져가기\n<size=125>01:01</size>");
    // The last time taken comes first, then the current time. The difference of -4000 ms is raised
    // to 0.
    EXPECT_EQ(lobbyComp::elapsedSeconds(5000, 1000), 0) << "a clock set back waits no longer than 900 s";
    // A last time of 0 stands for "never taken" and yields the full 900 s, although the plain
    // difference would be 0.
    EXPECT_EQ(lobbyComp::elapsedSeconds(0, 0), lobbyComp::rentalSeconds) << "never taken: available";
}

// The pager's page after a drag from page `from` that ends at the scrollbar value `at` with the
// pointer's last movement `dx`.
struct PagerCase {
    // Shown by SCOPED_TRACE when a case fails.
    const char* what;
    int from;
    // Scroll value between 0 and 1; pages 0, 1 and 2 rest at 0, 0.5 and 1.
    float at;
    // Negative when the finger moves left, which asks for the next page.
    float dx;
    int page;
};

TEST_F(Parts, APagerSwipeTurnsOnePageWhenFastAndOtherwiseFollowsTheHalfPage) {
    // A movement counts as fast only above 18, so 19 turns the page and 18 does not. Pages lie 0.5
    // apart, which puts the halfway mark 0.25 from each: a slow drag from 1.0 to 0.7 is nearer to
    // 0.5 and lands on page 1. A fast swipe must also stay within the ends: from 1.0 one page
    // further is 1.5, beyond the limit of 1.01.
    const PagerCase cases[] = {
        {"a slow drag of 10 units stays", 2, 1.0f, -10, 2},
        {"a fast swipe left on page 1 goes to page 2", 1, 0.5f, -19, 2},
        {"a fast swipe left on page 2 stays (1.5 > 1.01)", 2, 1.0f, -19, 2},
        {"a fast swipe right on page 1 goes to page 0", 1, 0.5f, 19, 0},
        {"a fast swipe right on page 0 stays", 0, 0.0f, 19, 0},
        {"a slow drag past half a page follows it", 2, 0.7f, -3, 1},
        {"exactly 18 is not fast", 1, 0.5f, 18, 1},
    };
    for (const PagerCase& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* o = GameObject::Create("pager");
        auto* pager = o->AddComponent<NestedScrollManager>();
        // Puts the pager on its starting page; the drag then begins from there.
        pager->TapClick(c.from);
        PointerEventData e;
        pager->OnBeginDrag(e);
        pager->OnDrag(e);
        // Without a scrollbar the pager's position is where the drag left it.
        pager->targetPos = c.at;
        // The movement is filled in only for the end of the drag, because the decision rests on
        // the pointer's last movement.
        e.delta = {c.dx, 0};
        pager->OnEndDrag(e);
        EXPECT_EQ(pager->targetIndex, c.page);
        // The position must snap to the page's own place, even when the page has not changed.
        EXPECT_FLOAT_EQ(pager->targetPos, pager->pos[c.page]);
    }
}

TEST_F(Parts, TheDayIsCheckedOnceAtEachTenMinuteMark) {
    auto* lobby = GameObject::Create("lobby")->AddComponent<LobbyScene>();
    // Opened at 12:05: its start made the first check and set the flag.
    lobby->chkTomorrow = true;
    int started = 0;
    // Feeds dayCheck a made-up clock time counted in minutes after 12:00, and adds one to the
    // count whenever a check starts.
    auto at = [&](int minute, int second) {
        std::tm t{};
        t.tm_hour = 12 + minute / 60;
        t.tm_min = minute % 60;
        t.tm_sec = second;
        started += lobby->dayCheck(t);
    };
    // 12:05 to 12:09 are not ten-minute marks, so nothing starts.
    for (int m = 5; m < 10; ++m)
        at(m, 0);
    EXPECT_EQ(started, 0);
    // Three calls within the same minute, as a lobby updating each frame would make; only the
    // first may start a check.
    at(10, 0);
    at(10, 30);
    at(10, 59);
    EXPECT_EQ(started, 1) << "one check at 12:10";
    // The minutes in between start nothing, yet they must leave the lobby ready to check again at
    // 12:20.
    for (int m = 11; m < 20; ++m)
        at(m, 0);
    EXPECT_EQ(started, 1) << "none until 12:20";
    at(20, 0);
    EXPECT_EQ(started, 2);
}

// The lobby page's buttons open the mailbox, quests, ranking and options over it, and Esc (or the
// options button, which backs out of a sub-panel) brings the lobby page back.
TEST_F(Game, TheLobbyButtonsOpenTheirPanelsAndEscapeBacksOut) {
    start();
    ASSERT_TRUE(until([&] { return logo() != nullptr && logo()->loadCompleted(); }));
    tap(centre("pressButton"));
    ASSERT_TRUE(inScene("LobbyScene"));
    nameTheSnowman();
    // Lets the lobby page settle so that the buttons are tapped where they really are.
    for (int i = 0; i < 90; ++i)
        engine->step();
    struct Case {
        const char* button;
        const char* panel;
    };
    // Each round must end back on the lobby page, because the next button lies there. The wait at
    // the end of a round, up to 900 frames or 15 s, lets the ranking's message go before the next
    // tap.
    for (const Case c : {Case{"postBtn", "Post"}, Case{"questBtn", "Quest"}, Case{"rankBtn", "Rank"},
                         Case{"optionBtn", "option"}}) {
        SCOPED_TRACE(c.button);
        tap(centre(c.button));
        GameObject* panel = GameObject::Find(c.panel);
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->activeInHierarchy());
        engine->input().keyDown(Key::Escape);
        engine->step();
        engine->input().keyUp(Key::Escape);
        engine->step();
        // The pointer was taken while the panel was open, so this looks at the same object after
        // Escape and not at a new search by name.
        EXPECT_FALSE(panel->activeInHierarchy());
        EXPECT_TRUE(lobby()->isLobby);
        // Offline the ranking says so ("네트워크가 없어눈~") in a message that goes by itself.
        until([] { return GameObject::Find("message") == nullptr; }, 900);
    }
}

} // namespace
