#include "online/NotificationPopup.h"

#include "foundation/BaseManager.h"
#include "foundation/EnumHelper.h"
#include "platform/Application.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace pellora {

namespace {

const Color kNavy = Color::hex(0x2b3a55);

Text* label(GameObject* parent, const char* name, FontFace face, float size, Color color) {
    GameObject* go = CreateUiObject(name, parent);
    auto* t = go->AddComponent<Text>();
    t->font = face;
    t->fontSize = size;
    t->color = color;
    t->alignment = TextAnchor::MiddleCenter;
    return t;
}

Button* button(GameObject* parent, const char* name, Text*& caption) {
    GameObject* go = CreateUiObject(name, parent);
    auto* img = go->AddComponent<Image>();
    img->sprite = Resources::LoadSprite("ui/button_yellow");
    img->type = Image::Type::Sliced;
    go->AddComponent<LayoutElement>()->preferredHeight = 150;
    caption = label(go, "label", FontFace::RoundBold, 60, kNavy);
    rectOf(caption->gameObject()).stretch();
    return go->AddComponent<Button>();
}

} // namespace

NotificationPopup* NotificationPopup::create() {
    GameObject* root = GameObject::Create("NotificationPopup");
    root->AddComponent<Canvas>()->setSortingOrder(500);
    GameObject* dim = CreateUiObject("dim", root);
    rectOf(*dim).stretch();
    dim->AddComponent<Image>()->color = Color::hex(0x2b3a55, 0.6f);

    GameObject* box = CreateUiObject("box", root);
    RectTransform& rt = rectOf(*box);
    rt.setAnchor({0.5f, 0.5f});
    rt.setSize({1150, 300});
    auto* panel = box->AddComponent<Image>();
    panel->sprite = Resources::LoadSprite("ui/panel");
    panel->type = Image::Type::Sliced;
    auto* list = box->AddComponent<VerticalLayoutGroup>();
    list->padding = {70, 70, 70, 70};
    list->spacing = 36;
    list->childForceExpandWidth = true;
    list->childControlHeight = true;
    box->AddComponent<ContentSizeFitter>()->fitHeight = true;

    auto* popup = root->AddComponent<NotificationPopup>();
    popup->title = label(box, "title", FontFace::RoundBold, 70, kNavy);
    popup->explain = label(box, "explain", FontFace::Gothic, 50, kNavy);
    GameObject* picture = CreateUiObject("updateImg", box);
    popup->updateImg = picture->AddComponent<Image>();
    popup->updateImg->sprite = Resources::LoadSprite("sprite/snowmans/snowman");
    popup->updateImg->preserveAspect = true;
    picture->AddComponent<LayoutElement>()->preferredHeight = 320;
    popup->updateExplain = label(box, "updateExplain", FontFace::Gothic, 44, Color::hex(0x6b7a95));
    popup->updateExplain->setText("새 버전에서 더 즐거운 눈사람을 만나세요!");
    Button* first = button(box, "Btn_stand", popup->btnTxt[0]);
    Button* second = button(box, "Btn_added", popup->btnTxt[1]);
    popup->secondButton = &second->gameObject();
    first->onClick.AddListener([popup] { popup->Btn_stand(); });
    second->onClick.AddListener([popup] { popup->Btn_added(); });
    root->SetActive(false);
    return popup;
}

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

void NotificationPopup::Btn_stand() {
    if (ptype == pType::net) {
        if (BaseManager* base = BaseManager::instance())
            base->convertScene(std::string(EnumHelper::EnumToString(SceneNum::LogoScene)),
                               SceneNum::LogoScene);
        return;
    }
    Application::OpenURL(Settings::current().storeUrl);
}

void NotificationPopup::Btn_added() {
    if (ptype == pType::net) {
        Log::error("Btn_added : Error");
        Application::Quit();
        return;
    }
    Log::info("오프라인");
}

} // namespace pellora
