/*
 * Shows the team and game logos while the game's data, sound and profile load, then lets the
 * player into the lobby. `Start` launches showLogo, which waits on dataLoad; that loads in a fixed
 * order, raises gauge on the way and ends early on damaged files or a stopped online start-up.
 * showLogo goes on once connectComplete_ is set, no notice is open and the bar is full.
 * LoadComplete then unlocks the button and the keys, which both lead to StartGame.
 */
#include "lobby/LogoScene.h"

#include "foundation/BaseManager.h"
#include "foundation/DataManager.h"
#include "foundation/EnumHelper.h"
#include "foundation/SoundManager.h"
#include "foundation/UiParts.h"
#include "foundation/UserEntity.h"
#include "foundation/UserGameData.h"
#include "foundation/WindowManager.h"
#include "foundation/gameValues.h"
#include "foundation/loadScene.h"
#include "foundation/touchManager.h"
#include "online/AuthManager.h"
#include "online/OnlineStartUp.h"
#include "platform/Application.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/ReadFaults.h"
#include "platform/Renderer.h"
#include "platform/Resources.h"
#include "platform/Time.h"
#include "platform/skeleton/RigLibrary.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

#include <algorithm>

namespace pellora {

namespace {} // namespace

void LogoScene::Start() {
    SetContent();
    if (fill) fill->SetValueWithoutNotify(0);
    mImgs[toInt(E_IMAGE::pressButton)]->gameObject().SetActive(false);
    StartCoroutine(showLogo());
}

void LogoScene::Update() {
    // gauge does two jobs: it limits how long the bar moves, in seconds counted by `time`, and it
    // is the step added each frame. With gauge at 0.3 and the bar at 0.4, the next frame shows
    // 0.7; the bar stops at 1.
    if (fill && time < gauge) {
        time += Time::deltaTime();
        fill->SetValueWithoutNotify(std::min(1.0f, fill->value() + gauge));
    }
    if (!loadCompleted_ || leaving_) return;
    const Input& input = Engine::get().input();
    if (input.GetKeyDown(Key::Return) || input.GetKeyDown(Key::Space)) StartGame();
}

// Each line is also kept in statuses_, even when there is no label to show it on.
void LogoScene::show(const std::string& line) {
    statuses_.push_back(line);
    if (load) load->setText(line);
}

void LogoScene::LoadingBar() {
    if (fill) fill->SetValueWithoutNotify(std::min(1.0f, gauge));
}

void LogoScene::LoadComplete() {
    loadCompleted_ = true;
    mImgs[toInt(E_IMAGE::pressButton)]->gameObject().SetActive(true);
}

// The button and the keys both end here, so the checks are made again: loading must be done and no
// scene change under way. leaving_ makes a second press do nothing.
void LogoScene::StartGame() {
    BaseManager* base = BaseManager::instance();
    if (!loadCompleted_ || leaving_ || !base || base->converting()) return;
    leaving_ = true;
    base->convertScene(std::string(EnumHelper::EnumToString(SceneNum::LogoScene)), SceneNum::LobbyScene);
}

Routine LogoScene::showLogo() {
    mImgs[toInt(E_IMAGE::TeamLogo)]->gameObject().SetActive(true);
    mImgs[toInt(E_IMAGE::GameLogo)]->gameObject().SetActive(false);
    co_await WaitForSeconds{1.5f};
    mImgs[toInt(E_IMAGE::TeamLogo)]->gameObject().SetActive(false);
    mImgs[toInt(E_IMAGE::GameLogo)]->gameObject().SetActive(true);
    co_await dataLoad();
    // The bar reaches 1 at the latest through LoadingBar at the end of dataLoad. When the online
    // start-up stops, connectComplete_ stays false, so this wait does not end and the start button
    // stays hidden.
    co_await WaitUntil{[this] { return connectComplete_ && !noticeOpen_ && fill && fill->value() >= 1.0f; }};
    LoadComplete();
}

// Looks for profile text that is there but cannot be parsed. No text at all is simply a device
// without a profile and sets no flag.
void LogoScene::checkDeviceProfile() {
    KeyValueStore* store = BaseManager::store();
    if (!store) return;
    const auto text = store->getString(std::string(gameValues::offlineKey));
    if (!text || UserEntity::loadData(*text)) return;
    deviceUnreadable_ = true;
    // Reading it through the profile keeps its text aside before anything can write that key.
    UserGameData scratch;
    // Read into a throwaway profile, so the one the game uses stays untouched.
    scratch.loadOffLineData(*store);
}

// Tells the player that the device's profile could not be read, and replaces it with the current
// one when they close the notice. Being signed in with a loaded cloud profile changes just the
// wording. Until then noticeOpen_ holds showLogo back.
void LogoScene::settleUnreadableProfile() {
    KeyValueStore* store = BaseManager::store();
    UserGameData* user = BaseManager::userGameData.get();
    if (!store || !user) return;
    AuthManager* auth = AuthManager::instance();
    const bool fromCloud = auth && auth->isLoginFb() && auth->loaded();
    noticeOpen_ = true;
    auto acknowledged = [this] {
        // Lowered before the checks, so that start-up goes on even if the store or the profile is
        // gone by now.
        noticeOpen_ = false;
        KeyValueStore* s = BaseManager::store();
        UserGameData* u = BaseManager::userGameData.get();
        if (!s || !u) return;
        const auto text = s->getString(std::string(gameValues::offlineKey));
        const auto latest = s->getString(std::string(UserGameData::unreadableLatestKey));
        // unreadableLatestKey holds the name of another key, and the copy lies under that name.
        // The unreadable text is overwritten only if the copy is there and equal to it; a missing
        // or different copy leaves it in place.
        const bool keptAside = text && latest && s->getString(*latest) == text;
        if (keptAside)
            u->saveOffLineData(*s);
        else
            Log::error("the unreadable device profile has no copy aside; it is left under {}",
                       gameValues::offlineKey);
    };
    WindowManager* windows = WindowManager::instance();
    if (!windows || !windows->Win_message) {
        // With no window to show the notice in, it counts as read at once; otherwise noticeOpen_
        // would stay set and showLogo would wait forever.
        acknowledged();
        return;
    }
    windows->showActMessage(fromCloud ? unreadableCloudNotice : unreadableOfflineNotice, acknowledged);
}

Routine LogoScene::dataLoad() {
    show("눈내리는 중..");
    if (!DataManager::LoadTableData()) {
        Log::error("앱 데이터 로드 에러");
        stopOnDamagedFiles();
        co_return;
    }
    // The steps add up to 0.95 over the whole routine (0.1, 0.2, 0.2, 0.15, 0.1, 0.1, 0.1), and
    // the end sets gauge to exactly 1.
    gauge += 0.1f;
    // The last pause before the wait for the online start-up. The steps in between run in one go,
    // so the label does not get to show each of their lines, though statuses_ keeps them.
    co_await EndOfFrame{};

    show("눈 쌓이는 중..");
    gauge += 0.2f;
    show("눈 모으는 중..");
    if (WindowManager* windows = WindowManager::instance();
        windows && windows->LoadWin() && BaseManager::instance()) {
        if (loadScene* loading = windows->Win_loading) {
            // The hooks capture the loading window and not this scene, as they are still needed
            // when this scene is being left.
            BaseManager::instance()->SceneLoadStart = [loading] { loading->open(); };
            BaseManager::instance()->SceneLoadComplete = [loading] { loading->close(); };
        }
    }
    gauge += 0.2f;
    show("눈 뭉치는 중..");
    DataManager::loadCatalogs();
    gauge += 0.15f;
    show("뽀득뽀득..");
    if (BaseManager* base = BaseManager::instance()) {
        base->loadOption();
        GameObject& holder = base->gameObject();
        if (auto* sound = holder.GetComponent<SoundManager>()) {
            sound->startSound();
            sound->PlayBGM(BGM::Lobby);
        }
        if (auto* touch = holder.GetComponent<touchManager>()) touch->Init();
    }
    // A damaged picture, sound or rig stops start-up here, before the profile is read or written.
    RigLibrary::LoadAll();
    if (ReadFaults::any()) {
        stopOnDamagedFiles();
        co_return;
    }
    // The damaged device store was kept aside at launch: the start-up goes on with the cloud
    // profile when signed in, else a fresh one, and the player hears why their record may be new.
    if (WindowManager* windows = WindowManager::instance(); windows && !BaseManager::storeSetAside.empty())
        windows->showActMessage(
            "기기의 저장 파일이 손상되어 따로 보관했습니다.\n서버에 저장된 기록이 있으면 그 "
            "기록으로, 없으면 새 기록으로 시작합니다.",
            [] {});
    connectComplete_ = false;
    gauge += 0.1f;
    BaseManager::userGameData = std::make_unique<UserGameData>();
    // Has to come before OnlineStartUp is added, so that an unreadable profile is noticed and
    // copied before start-up can write over it.
    checkDeviceProfile();

    startUp_ = gameObject().AddComponent<OnlineStartUp>();
    startUp_->status = [this](const std::string& line) { show(line); };
    co_await WaitUntil{[this] { return startUp_->ConnectComplete() || startUp_->stopped(); }};
    notif = startUp_->notif();
    gauge += 0.1f;
    // The update notice or the network notice is up: the scene stays on the game's logo.
    if (startUp_->stopped()) co_return;
    gauge += 0.1f;
    // Waits for the end of start-up because the choice of notice depends on the sign-in and on the
    // cloud profile being loaded.
    if (deviceUnreadable_) settleUnreadableProfile();
    connectComplete_ = true;
    gauge = 1;
    LoadingBar();
}

// Ends start-up with a message whose button quits the game. It names the first fault and counts
// the others: with three faults it shows the first and "(+2)". Without windows the status line and
// the log are all that tells of it.
void LogoScene::stopOnDamagedFiles() {
    const auto faults = ReadFaults::all();
    Log::error("the game's files are damaged; the game cannot start");
    std::string message = "게임 파일이 손상되어 시작할 수 없습니다.\n다시 설치해 주세요.";
    if (!faults.empty()) message += "\n\n" + faults.front();
    if (faults.size() > 1) message += "\n(+" + std::to_string(faults.size() - 1) + ")";
    show("데이터를 읽을 수 없습니다");
    // The message window needs the shared windows, which a failed table load came before.
    if (WindowManager* windows = WindowManager::instance(); windows && windows->LoadWin())
        windows->showActMessage(message, [] { Application::Quit(); });
}

void LogoScene::build(Scene&) {
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->setTag("MainCamera");
    cameraObject->AddComponent<Camera>()->backgroundColor = Color::hex(0xe8f4ff);

    GameObject* canvas = GameObject::Create("LogoScene");
    canvas->AddComponent<Canvas>();
    auto* logo = canvas->AddComponent<LogoScene>();

    auto* team =
        UiParts::box(canvas, "TeamLogo", {kReferenceWidth / 2, 1300}, {700, 700})->AddComponent<Image>();
    team->sprite = Resources::LoadSprite("ui/lobby/team_logo");
    team->preserveAspect = true;
    auto* game =
        UiParts::box(canvas, "GameLogo", {kReferenceWidth / 2, 1000}, {1100, 800})->AddComponent<Image>();
    game->sprite = Resources::LoadSprite("ui/lobby/game_logo");
    game->preserveAspect = true;
    // A child of the game logo, so showLogo hides and shows both together. Its centre at 900 puts
    // it below the logo's box, which is 800 high.
    auto* title =
        UiParts::box(&game->gameObject(), "gameTitle", {550, 900}, {1200, 260})->AddComponent<Text>();
    title->setText("Pellora");
    title->font = FontFace::RoundBold;
    title->fontSize = 200;
    title->color = UiParts::ink;
    title->alignment = TextAnchor::MiddleCenter;

    // The loading bar and the status line.
    GameObject* barObject = UiParts::box(canvas, "fill", {kReferenceWidth / 2, 2200}, {1000, 70});
    auto* back = barObject->AddComponent<Image>();
    back->sprite = Resources::LoadSprite("ui/slider_bg");
    back->type = Image::Type::Sliced;
    auto* bar = barObject->AddComponent<Slider>();
    // The bar is moved by loading alone; a finger must not be able to fill it, since showLogo
    // waits for its value.
    bar->setInteractable(false);
    GameObject* fillArea = CreateUiObject("fillArea", barObject);
    rectOf(*fillArea).stretch();
    GameObject* fillObject = CreateUiObject("fillImage", fillArea);
    rectOf(*fillObject).stretch();
    auto* fillImg = fillObject->AddComponent<Image>();
    fillImg->sprite = Resources::LoadSprite("ui/slider_fill");
    fillImg->type = Image::Type::Sliced;
    bar->fillRect = &rectOf(*fillObject);
    logo->fill = bar;

    auto* status =
        UiParts::box(canvas, "load", {kReferenceWidth / 2, 2340}, {1300, 120})->AddComponent<Text>();
    status->font = FontFace::Gothic;
    status->fontSize = 64;
    status->color = UiParts::ink;
    status->alignment = TextAnchor::MiddleCenter;
    logo->load = status;

    // The press-to-start control.
    GameObject* press = UiParts::box(canvas, "pressButton", {kReferenceWidth / 2, 2600}, {900, 240});
    auto* pressImg = press->AddComponent<Image>();
    pressImg->sprite = Resources::LoadSprite("ui/button_yellow");
    pressImg->type = Image::Type::Sliced;
    auto* pressText = UiParts::box(press, "label", {450, 120}, {900, 240})->AddComponent<Text>();
    pressText->setText("게임 시작");
    pressText->font = FontFace::RoundBold;
    pressText->fontSize = 96;
    pressText->color = UiParts::ink;
    pressText->alignment = TextAnchor::MiddleCenter;
    // The text covers the whole button, so it is left out of the touch test and presses reach the
    // button below it.
    pressText->raycastTarget = false;
    press->AddComponent<Button>()->onClick.AddListener([logo] { logo->StartGame(); });
}

} // namespace pellora
