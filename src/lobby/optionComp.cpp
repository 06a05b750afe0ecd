/*
 * Shows the device's options, writes each change straight into BaseManager::option or the sound
 * manager, and saves them when the panel closes. buildOptionPanel wires each control to a method
 * of the panel; Init then hands over the lobby link and the nickname callback, and open refreshes
 * the controls before showing the root. The other buttons lead out of the panel: to the nickname
 * popup, the coupon panel, the forum page, a fresh lobby scene or the end of the program. Before
 * Init the nickname button does nothing.
 */
#include "lobby/optionComp.h"

#include "foundation/BaseManager.h"
#include "foundation/ServiceSlot.h"
#include "foundation/SoundManager.h"
#include "foundation/UiParts.h"
#include "foundation/UserGameData.h"
#include "lobby/couponComp.h"
#include "lobby/panelParts.h"
#include "online/AuthManager.h"
#include "platform/Application.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Settings.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace pellora {

using namespace panelParts;

void optionComp::Init(const lobbyLink& lobby, std::function<void()> nickChange) {
    // The sliders already have their listeners from the template; setting them without notifying
    // keeps a mere display refresh from running bgmCtrl and sfxCtrl.
    if (bgmVol) bgmVol->SetValueWithoutNotify(BaseManager::option.BgmVol);
    if (sfxVol) sfxVol->SetValueWithoutNotify(BaseManager::option.SfxVol);
    lobby_ = lobby;
    nickChange_ = std::move(nickChange);
    if (coupon) {
        // The coupon panel is given this panel's close as its callback, so leaving the options
        // that way saves them as well.
        coupon->Init(lobby, [this] { close(); });
        coupon->close();
    }
}

void optionComp::open() {
    // Read again at each opening, because the stored volumes may have changed since Init.
    if (bgmVol) bgmVol->SetValueWithoutNotify(BaseManager::option.BgmVol);
    if (sfxVol) sfxVol->SetValueWithoutNotify(BaseManager::option.SfxVol);
    showChoices();
    gameObject().SetActive(true);
}

void optionComp::close() {
    // This is where the panel has the options saved; the control handlers change values in memory
    // and leave the saving to this call.
    if (BaseManager* base = BaseManager::instance()) base->saveOption();
    gameObject().SetActive(false);
}

void optionComp::bgmCtrl(float v) {
    // The option is written directly when no sound manager is registered, so a slider moved
    // without one still has its value kept at close.
    if (SoundManager* sound = ServiceSlot<SoundManager>::get())
        sound->SetVolumeBGM(v);
    else
        BaseManager::option.BgmVol = v;
}

void optionComp::sfxCtrl(float v) {
    if (SoundManager* sound = ServiceSlot<SoundManager>::get())
        sound->SetVolumeSFX(v);
    else
        BaseManager::option.SfxVol = v;
}

void optionComp::stickCtrl(StickMode mode) {
    BaseManager::option.stickMode = mode;
    // Redrawn from the stored mode rather than from the tapped button, so the colours cannot
    // differ from the option.
    showChoices();
}

void optionComp::motionCtrl(bool reduced) {
    BaseManager::option.ReducedMotion = reduced;
}

void optionComp::showChoices() {
    // The button index is compared with the enum's number: if the stored mode has the value 2, the
    // third button gets the chosen colour and the other three the plain one.
    for (int i = 0; i < stickModeCount; ++i)
        if (stickButtons[i])
            stickButtons[i]->color =
                static_cast<int>(BaseManager::option.stickMode) == i ? chosen : notChosen;
    // Should setIsOn raise the toggle's event, motionCtrl writes back the value just read, so the
    // option does not change.
    if (reducedMotion) reducedMotion->setIsOn(BaseManager::option.ReducedMotion);
}

void optionComp::openNickChange() {
    if (nickChange_) nickChange_();
}

void optionComp::openCredit() {
    if (coupon) coupon->gameObject().SetActive(true);
}

void optionComp::openCafe() {
    const std::string& url = Settings::current().forumUrl;
    // An empty address is not passed to OpenURL; it ends in the same warning as a page that failed
    // to open.
    if (url.empty() || !Application::OpenURL(url)) Log::warn("forum page not opened: {}", url);
}

void optionComp::offLineAccount() {
    if (BaseManager* base = BaseManager::instance()) base->convertScene("LobbyScene", SceneNum::LobbyScene);
}

void optionComp::ExitGame() {
    StartCoroutine(exitGame());
}

Routine optionComp::exitGame() {
    // The quit waits for this save to finish, then for one more frame; without the wait the
    // program could end in the middle of the save. With no AuthManager registered it quits after
    // the frame alone.
    if (AuthManager* auth = ServiceSlot<AuthManager>::get()) co_await auth->saveDataToFB(false);
    co_await NextFrame{};
    Application::Quit();
}

void optionComp::statInit() {
    Log::info("초기화");
    // The old profile is replaced as a whole, so a raw pointer taken from userGameData earlier
    // must not be used after this; fetch it again.
    BaseManager::userGameData = std::make_unique<UserGameData>();
}

void optionComp::getMoney() {
    UserGameData* p = BaseManager::userGameData.get();
    if (!p) return;
    p->Gem(p->Gem() + 2000);
    p->Coin(p->Coin() + 500000);
    // The lobby does not watch the profile from here, so it is told to redraw; before Init the
    // link is empty and the call does nothing.
    lobby_.redrawCost();
}

// ---- Template -----------------------------------------------------------------------------------

namespace {

Slider* volumeSlider(GameObject* parent, const std::string& name, Vector2 centre) {
    Image* knob = nullptr;
    // The slider hands back its knob through the last argument, so that the sprite can be set on
    // it here.
    Slider* slider = UiParts::slider(parent, name, centre, {760, 60}, 110, &knob);
    knob->sprite = Resources::LoadSprite("ui/handle");
    return slider;
}

} // namespace

GameObject* buildOptionPanel(GameObject& parent) {
    GameObject* root = popupRoot(parent, "optionComp");
    auto* panel = root->AddComponent<optionComp>();
    GameObject* p = page(root, "optionPage", {720, 1480}, {1300, 2400}, "옵션");
    const float x = 650;

    UiParts::text(p, "bgmLabel", {x, 270}, {900, 80}, 56, UiParts::ink, "배경음");
    panel->bgmVol = volumeSlider(p, "bgmVol", {x, 360});
    panel->bgmVol->onValueChanged.AddListener([panel](float v) { panel->bgmCtrl(v); });
    UiParts::text(p, "sfxLabel", {x, 470}, {900, 80}, 56, UiParts::ink, "효과음");
    panel->sfxVol = volumeSlider(p, "sfxVol", {x, 560});
    panel->sfxVol->onValueChanged.AddListener([panel](float v) { panel->sfxCtrl(v); });

    UiParts::text(p, "stickLabel", {x, 690}, {900, 80}, 56, UiParts::ink, "조이스틱 위치");
    const char* stickNames[stickModeCount] = {"따라다님", "가운데", "왼손", "오른손"};
    for (int i = 0; i < stickModeCount; ++i) {
        // The loop index becomes the mode, so the order of stickNames must follow the values of
        // StickMode. The mode is captured by value, which gives each button its own.
        const auto mode = static_cast<StickMode>(i);
        // The centres fall at 220, 507, 794 and 1081; at 260 wide, that leaves 27 between
        // neighbours and ends the row at 1211 on the 1300 wide page.
        panel->stickButtons[i] =
            UiParts::button(p, std::string("stick") + std::to_string(i), "ui/box", {220 + 287.0f * i, 800},
                            {260, 120}, stickNames[i], [panel, mode] { panel->stickCtrl(mode); });
    }

    Text* motionLabel =
        UiParts::text(p, "motionLabel", {520, 950}, {800, 100}, 52, UiParts::ink, "흔들림·번쩍임 줄이기");
    motionLabel->alignment = TextAnchor::MiddleLeft;
    Toggle* toggle = UiParts::toggle(p, "motionToggle", {1060, 950}, 120);
    toggle->onValueChanged.AddListener([panel](bool on) { panel->motionCtrl(on); });
    panel->reducedMotion = toggle;

    const Vector2 wide{1000, 150};
    UiParts::button(p, "nickChange", "sprite/hud/button_blue", {x, 1120}, wide, "닉네임 변경",
                    [panel] { panel->openNickChange(); });
    UiParts::button(p, "couponOpen", "sprite/hud/button_blue", {x, 1290}, wide, "쿠폰 입력",
                    [panel] { panel->openCredit(); });
    UiParts::button(p, "cafe", "sprite/hud/button_blue", {x, 1460}, wide, "공식 카페",
                    [panel] { panel->openCafe(); });
    UiParts::button(p, "reload", "sprite/hud/button_blue", {x, 1630}, wide, "로비 새로고침",
                    [panel] { panel->offLineAccount(); });
    UiParts::button(p, "exitGame", "sprite/hud/button_red", {x, 1800}, wide, "게임 종료",
                    [panel] { panel->ExitGame(); });
#ifndef NDEBUG
    UiParts::button(p, "statInit", "ui/box", {340, 1960}, {480, 110}, "초기화",
                    [panel] { panel->statInit(); });
    UiParts::button(p, "getMoney", "ui/box", {960, 1960}, {480, 110}, "돈 받기",
                    [panel] { panel->getMoney(); });
#endif
    UiParts::button(p, "optionClose", "sprite/hud/button", {x, 2200}, {600, 160}, "닫기",
                    [panel] { panel->close(); });

    // Built under the root rather than the page, and before the root is hidden; Init reaches it
    // through this pointer.
    panel->coupon = buildCouponPanel(*root)->GetComponent<couponComp>();
    root->SetActive(false);
    return root;
}

} // namespace pellora
