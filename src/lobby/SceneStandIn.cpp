/*
 * Shows a plain screen that waits for a tap and then asks BaseManager for the next scene. For the
 * logo scene, Start first runs the start-up in a fixed order, ending with the OnlineStartUp
 * component that Update polls before it takes a tap. The asked_ flag closes the screen to input,
 * both after a tap is taken and after damaged files stop the start-up. The status label is reached
 * by its object name, which ties build to the code that writes to it.
 */
#include "lobby/SceneStandIn.h"

#include "foundation/BaseManager.h"
#include "foundation/DataManager.h"
#include "foundation/EnumHelper.h"
#include "foundation/SoundManager.h"
#include "foundation/UserGameData.h"
#include "foundation/WindowManager.h"
#include "foundation/loadScene.h"
#include "foundation/touchManager.h"
#include "online/OnlineStartUp.h"
#include "platform/Application.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/ReadFaults.h"
#include "platform/skeleton/RigLibrary.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace pellora {

void SceneStandIn::Start() {
    if (self == SceneNum::LobbyScene && SoundManager::instance())
        SoundManager::instance()->PlayBGM(BGM::Lobby);
    // Past this line everything is start-up work, done only when standing in for the logo scene.
    if (self != SceneNum::LogoScene) return;
    WindowManager* windows = WindowManager::instance();
    // LoadWin has to succeed before Win_loading is read. The two hooks keep the bare window
    // pointer, so the window must live as long as they are set.
    if (windows && windows->LoadWin() && BaseManager::instance()) {
        if (loadScene* loading = windows->Win_loading) {
            BaseManager::instance()->SceneLoadStart = [loading] { loading->open(); };
            BaseManager::instance()->SceneLoadComplete = [loading] { loading->close(); };
        }
    }
    // Leaving early keeps startUp_ null, which Update would take as nothing to wait for;
    // stopOnDamagedFiles sets asked_, and that is what keeps taps out.
    if (!DataManager::LoadTableData()) {
        stopOnDamagedFiles();
        return;
    }
    DataManager::loadCatalogs();
    if (BaseManager::instance()) {
        BaseManager::instance()->loadOption();
        GameObject& base = BaseManager::instance()->gameObject();
        if (auto* sound = base.GetComponent<SoundManager>()) {
            sound->startSound();
            sound->PlayBGM(BGM::Lobby);
        }
        if (auto* touch = base.GetComponent<touchManager>()) touch->Init();
    }
    // A damaged picture, sound or rig stops start-up here, before the profile is read or written.
    RigLibrary::LoadAll();
    if (ReadFaults::any()) {
        stopOnDamagedFiles();
        return;
    }
    // The damaged device store was kept aside at launch: the start-up goes on with the cloud
    // profile when signed in, else a fresh one, and the player hears why their record may be new.
    if (!BaseManager::storeSetAside.empty() && windows)
        windows->showActMessage(
            "기기의 저장 파일이 손상되어 따로 보관했습니다.\n서버에 저장된 기록이 있으면 그 기록으로, "
            "없으면 새 기록으로 시작합니다.",
            [] {});
    // Assigning here destroys any profile held before, so a pointer taken from the old one must
    // not be kept. The new profile is in place before the online start-up is added.
    BaseManager::userGameData = std::make_unique<UserGameData>();
    // The account and the profile: signed in to the server, or the device profile offline.
    startUp_ = gameObject().AddComponent<OnlineStartUp>();
    // The label is looked up for each line rather than kept, so a status line is simply dropped
    // when the object or its text is absent.
    startUp_->status = [](const std::string& line) {
        if (GameObject* status = GameObject::Find("status"))
            if (auto* text = status->GetComponent<Text>()) text->setText(line);
    };
}

// Tells the player through the status label and, when there is a window manager, a message whose
// button quits. Callers return straight afterwards so that no later start-up step runs.
void SceneStandIn::stopOnDamagedFiles() {
    const auto faults = ReadFaults::all();
    Log::error("the game's files are damaged; the game cannot start");
    std::string message = "게임 파일이 손상되어 시작할 수 없습니다.\n다시 설치해 주세요.";
    if (!faults.empty()) message += "\n\n" + faults.front();
    // Only the first fault is spelled out and the rest are counted: three faults show the first
    // one and then (+2).
    if (faults.size() > 1) message += "\n(+" + std::to_string(faults.size() - 1) + ")";
    if (GameObject* status = GameObject::Find("status"))
        if (auto* text = status->GetComponent<Text>()) text->setText("데이터를 읽을 수 없습니다");
    if (WindowManager* windows = WindowManager::instance())
        windows->showActMessage(message, [] { Application::Quit(); });
    asked_ = true;
}

void SceneStandIn::Update() {
    // Input is ignored once a change has been asked for, and also while BaseManager is already
    // converting scenes.
    if (asked_ || !BaseManager::instance() || BaseManager::instance()->converting()) return;
    // The lobby opens once the start-up has a profile ready.
    if (startUp_ && !startUp_->ConnectComplete()) return;
    const Input& input = Engine::get().input();
    bool tapped = input.GetKeyDown(Key::Space) || input.GetKeyDown(Key::Return);
    for (const Touch& t : input.touches())
        if (t.phase == TouchPhase::Ended) tapped = true;
    if (!tapped) return;
    // Set before the change is requested, so a second tap cannot request it again.
    asked_ = true;
    // Only the way into the game scene applies the levels and stops the music; going from logo to
    // lobby leaves the music playing.
    if (next == SceneNum::GameScene) {
        if (BaseManager::userGameData) BaseManager::userGameData->applyLevel();
        if (SoundManager::instance()) SoundManager::instance()->StopBGM();
    }
    BaseManager::instance()->convertScene(std::string(EnumHelper::EnumToString(self)), next);
}

void SceneStandIn::build(Scene&, SceneNum self, SceneNum next, const std::string& status) {
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->setTag("MainCamera");
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->backgroundColor = Color::hex(0xbcd9f0);

    GameObject* canvas = GameObject::Create("standInCanvas");
    canvas->AddComponent<Canvas>();
    // Each label spans the reference width and is 1.6 times its font size high, so the title at
    // size 200 gets a box 320 high.
    auto addLabel = [canvas](const std::string& name, const std::string& text, float y, float size,
                             FontFace face, Color color) {
        GameObject* o = CreateUiObject(name, canvas);
        RectTransform& rt = rectOf(*o);
        rt.setAnchor({0, 0});
        rt.setSize({kReferenceWidth, size * 1.6f});
        rt.setAnchoredPosition({kReferenceWidth / 2, y});
        auto* label = o->AddComponent<Text>();
        label->setText(text);
        label->font = face;
        label->fontSize = size;
        label->color = color;
        label->alignment = TextAnchor::MiddleCenter;
    };
    addLabel("title", "Pellora", 1000, 200, FontFace::RoundBold, Color::hex(0x2b3a55));
    addLabel("sceneName", std::string(EnumHelper::EnumToString(self)), 1300, 72, FontFace::RoundBold,
             Color::hex(0x2b3a55));
    // The object name must stay "status": Start and stopOnDamagedFiles find the label by it.
    addLabel("status", status, 1500, 64, FontFace::Gothic, Color::hex(0x2b3a55));
    addLabel("goOn", "화면을 터치하세요", 2400, 64, FontFace::Gothic, Color::hex(0xffffff));

    GameObject* control = GameObject::Create("standIn");
    // self and next are filled in after the component is added, so Start has to run later than
    // AddComponent; otherwise it would see the default scenes.
    auto* standIn = control->AddComponent<SceneStandIn>();
    standIn->self = self;
    standIn->next = next;
}

} // namespace pellora
