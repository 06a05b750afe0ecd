/*
 * Builds one modal window in code and reuses it for two start-up notices, an update request and a
 * connection failure. Each notice method shows the window, records its kind in ptype and sets up
 * the texts, picture and buttons that belong to it. The button handlers then read ptype to decide
 * what a press means, so ptype has to match what is on screen. No handler hides the window again.
 */
#include "online/NotificationPopup.h"

#include "foundation/BaseManager.h"
#include "foundation/EnumHelper.h"
#include "foundation/UiParts.h"
#include "platform/Application.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Text.h"

namespace pellora {

// The popup component has to exist before the buttons are made, because messageButton fills the
// popup's btnTxt slots through the pointers it is given.
NotificationPopup* NotificationPopup::create() {
    GameObject* root = GameObject::Create("NotificationPopup");
    root->AddComponent<Canvas>()->setSortingOrder(500);
    UiParts::dim(root, "dim", UiParts::windowDim);
    GameObject* box = UiParts::messageBox(root, "box", 1150);

    auto* popup = root->AddComponent<NotificationPopup>();
    popup->title = UiParts::label(box, "title", "", FontFace::RoundBold, 70, UiParts::ink);
    popup->explain = UiParts::label(box, "explain", "", FontFace::Gothic, 50, UiParts::ink);
    GameObject* picture = CreateUiObject("updateImg", box);
    popup->updateImg = picture->AddComponent<Image>();
    popup->updateImg->sprite = Resources::LoadSprite("sprite/snowmans/snowman");
    popup->updateImg->preserveAspect = true;
    picture->AddComponent<LayoutElement>()->preferredHeight = 320;
    popup->updateExplain = UiParts::label(box, "updateExplain", "새 버전에서 더 즐거운 눈사람을 만나세요!",
                                          FontFace::Gothic, 44, Color::hex(0x6b7a95));
    Button* first = UiParts::messageButton(box, "Btn_stand", "", &popup->btnTxt[0]);
    Button* second = UiParts::messageButton(box, "Btn_added", "", &popup->btnTxt[1]);
    // Keeps the whole button object, not only its text, so that a notice with one choice can hide
    // the button itself.
    popup->secondButton = &second->gameObject();
    first->onClick.AddListener([popup] { popup->Btn_stand(); });
    second->onClick.AddListener([popup] { popup->Btn_added(); });
    // Hidden only once everything is wired; a notice method activates it again.
    root->SetActive(false);
    return popup;
}

// Sets every part that networkError changes, except the second button's text, since the window may
// last have shown the other notice. That text can stay as it is because its button is hidden here.
void NotificationPopup::newVersionChker() {
    gameObject().SetActive(true);
    ptype = pType::notif;
    title->setText("업데이트");
    explain->setText("새 업데이트가 나왔습니다.\n스토어에서 새 버전으로 업데이트 해주세요.");
    updateImg->gameObject().SetActive(true);
    updateExplain->gameObject().SetActive(true);
    secondButton->SetActive(false);
    btnTxt[0]->setText("업데이트");
}

void NotificationPopup::networkError() {
    gameObject().SetActive(true);
    ptype = pType::net;
    title->setText("네트워크 연결 오류");
    explain->setText("네트워크 연결을 확인해 주세요.");
    updateImg->gameObject().SetActive(false);
    updateExplain->gameObject().SetActive(false);
    secondButton->SetActive(true);
    btnTxt[0]->setText("재시도");
    btnTxt[1]->setText("종료");
}

// In the network notice this goes back to the logo scene, or does nothing when no BaseManager
// exists. Otherwise it opens the store page and leaves the notice up.
void NotificationPopup::Btn_stand() {
    if (ptype == pType::net) {
        if (BaseManager* base = BaseManager::instance())
            base->convertScene(std::string(EnumHelper::EnumToString(SceneNum::LogoScene)),
                               SceneNum::LogoScene);
        return;
    }
    Application::OpenURL(Settings::current().storeUrl);
}

// Quits only for the network notice. The update notice hides this button, so the last line is not
// reached by a press there.
void NotificationPopup::Btn_added() {
    if (ptype == pType::net) {
        Log::error("Btn_added : Error");
        Application::Quit();
        return;
    }
    Log::info("오프라인");
}

} // namespace pellora
