// The templates of the shared windows, built in code: the loading screen, the message window,
// the purchase window, the celebration effects, the flying-currency generator and the account
// list. Each is a full-screen object under the window layer; look and sizes follow the game's
// panels (rounded white boxes on a navy dim, thumb-sized yellow buttons).
#include "foundation/WindowManager.h"

#include "foundation/TweenAnim.h"
#include "foundation/accountList.h"
#include "foundation/celebrationEffect.h"
#include "foundation/coingenerator.h"
#include "foundation/curFabs.h"
#include "foundation/loadScene.h"
#include "foundation/messagePopup.h"
#include "foundation/purchasePopup.h"
#include "platform/GameObject.h"
#include "platform/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace pellora {

namespace {

const Color kNavy = Color::hex(0x2b3a55);

GameObject* fullScreen(const char* name, GameObject* parent) {
    GameObject* go = CreateUiObject(name, parent);
    if (go) rectOf(*go).stretch();
    return go;
}

Image* dimImage(GameObject* go) {
    auto* img = go->AddComponent<Image>();
    img->color = Color::hex(0x2b3a55, 0.6f);
    return img;
}

Text* label(GameObject* parent, const char* name, const std::string& text, FontFace face, float size,
            Color color) {
    GameObject* go = CreateUiObject(name, parent);
    auto* t = go->AddComponent<Text>();
    t->font = face;
    t->fontSize = size;
    t->color = color;
    t->alignment = TextAnchor::MiddleCenter;
    t->setText(text);
    return t;
}

// A box of `width` centred on the screen, growing with what it holds.
GameObject* messageBox(GameObject* parent, const char* name, float width) {
    GameObject* box = CreateUiObject(name, parent);
    rectOf(*box).setSize({width, 300});
    auto* panel = box->AddComponent<Image>();
    panel->sprite = Resources::LoadSprite("ui/panel");
    panel->type = Image::Type::Sliced;
    auto* list = box->AddComponent<VerticalLayoutGroup>();
    list->padding = {70, 70, 70, 70};
    list->spacing = 36;
    list->childForceExpandWidth = true;
    list->childControlHeight = true;
    box->AddComponent<ContentSizeFitter>()->fitHeight = true;
    return box;
}

Button* yellowButton(GameObject* parent, const char* name, const char* caption) {
    GameObject* go = CreateUiObject(name, parent);
    auto* img = go->AddComponent<Image>();
    img->sprite = Resources::LoadSprite("ui/button_yellow");
    img->type = Image::Type::Sliced;
    go->AddComponent<LayoutElement>()->preferredHeight = 150;
    Text* t = label(go, "label", caption, FontFace::RoundBold, 60, kNavy);
    rectOf(t->gameObject()).stretch();
    return go->AddComponent<Button>();
}

GameObject* loadingWindow(GameObject* parent) {
    GameObject* root = fullScreen("win_loadScene", parent);
    GameObject* panel = fullScreen("panel", root);
    panel->AddComponent<Image>()->color = kNavy;
    Text* t = label(panel, "text", "Loading...", FontFace::RoundBold, 72, Color::white());
    rectOf(t->gameObject()).setSize({1000, 200});
    root->AddComponent<loadScene>();
    return root;
}

GameObject* messageWindow(GameObject* parent) {
    GameObject* root = fullScreen("win_message", parent);
    auto* group = root->AddComponent<CanvasGroup>();
    GameObject* dim = fullScreen("dim", root);
    dimImage(dim);
    GameObject* box = messageBox(root, "message", 1150);
    GameObject* picture = CreateUiObject("picture", box);
    auto* pictureImg = picture->AddComponent<Image>();
    pictureImg->preserveAspect = true;
    picture->AddComponent<LayoutElement>()->preferredHeight = 320;
    Text* text = label(box, "text", "", FontFace::RoundBold, 58, kNavy);
    Text* sub = label(box, "subText", "", FontFace::Gothic, 44, Color::hex(0x6b7a95));
    Button* ok = yellowButton(box, "okButton", "확인");

    auto* popup = root->AddComponent<messagePopup>();
    popup->group = group;
    popup->dim = dim;
    popup->msgPos = &rectOf(*box);
    popup->msg = text;
    popup->picture = picture;
    popup->pictureImg = pictureImg;
    popup->subText = sub;
    popup->actButton = ok;
    ok->onClick.AddListener([popup] { popup->okButton(); });
    return root;
}

GameObject* purchaseWindow(GameObject* parent) {
    GameObject* root = fullScreen("win_purchase", parent);
    dimImage(fullScreen("dim", root));
    GameObject* box = messageBox(root, "panel", 1150);
    Text* title = label(box, "title", "", FontFace::RoundBold, 66, kNavy);
    GameObject* present = CreateUiObject("present", box);
    auto* presentImg = present->AddComponent<Image>();
    presentImg->preserveAspect = true;
    present->AddComponent<LayoutElement>()->preferredHeight = 420;
    Text* notice = label(box, "notice", "", FontFace::Gothic, 46, kNavy);
    Button* ok = yellowButton(box, "closeButton", "확인");
    // Hidden before the animation is added: added to a shown object it would start its default
    // fade at once and, stopped by the hiding, leave the window at zero opacity for good.
    root->SetActive(false);
    root->AddComponent<TweenAnim>()->AnimationType = TweenAnim::AnimType::Scale;
    auto* popup = root->AddComponent<purchasePopup>();
    popup->panel = &rectOf(*box);
    popup->title = title;
    popup->present = presentImg;
    popup->notice = notice;
    ok->onClick.AddListener([popup] { popup->close(); });
    return root;
}

GameObject* effect(GameObject* parent, const char* name, const char* sprite) {
    GameObject* go = fullScreen(name, parent);
    auto* img = go->AddComponent<Image>();
    img->sprite = Resources::LoadSprite(sprite);
    img->preserveAspect = true;
    img->raycastTarget = false;
    return go;
}

GameObject* celebrationWindow(GameObject* parent) {
    GameObject* root = fullScreen("win_celebrateEff", parent);
    auto* c = root->AddComponent<celebrationEffect>();
    c->Fire = effect(root, "Fire", "ui/fire");
    c->Feather = effect(root, "Feather", "ui/feather");
    c->Firecrumb = effect(root, "Firecrumb", "ui/firecrumb");
    c->allClose();
    return root;
}

curFabs* makeIcon(GameObject* parent) {
    GameObject* go = CreateUiObject("curFab", parent);
    rectOf(*go).setSize({110, 110});
    auto* icon = go->AddComponent<curFabs>();
    GameObject* light = CreateUiObject("light", go);
    rectOf(*light).setSize({220, 220});
    icon->light = light->AddComponent<Image>();
    icon->light->sprite = Resources::LoadSprite("ui/light");
    icon->light->raycastTarget = false;
    GameObject* image = CreateUiObject("img", go);
    rectOf(*image).stretch();
    icon->img = image->AddComponent<Image>();
    icon->img->raycastTarget = false;
    icon->sps = {Resources::LoadSprite("ui/coin"), Resources::LoadSprite("ui/gem"),
                 Resources::LoadSprite("ui/ap")};
    go->SetActive(false);
    return icon;
}

GameObject* coinWindow(GameObject* parent) {
    GameObject* root = fullScreen("win_coinAni", parent);
    root->AddComponent<coingenerator>()->iconTemplate = makeIcon;
    return root;
}

GameObject* accountWindow(GameObject* parent) {
    GameObject* root = fullScreen("win_accountList", parent);
    dimImage(fullScreen("dim", root));
    GameObject* box = messageBox(root, "panel", 1150);
    Text* list = label(box, "list", "", FontFace::Gothic, 48, kNavy);
    Button* ok = yellowButton(box, "closeButton", "닫기");
    auto* accounts = root->AddComponent<accountList>();
    accounts->list = list;
    ok->onClick.AddListener([accounts] { accounts->close(); });
    return root;
}

} // namespace

void registerWindowTemplates() {
    Resources::registerTemplate("Windows/win_loadScene", loadingWindow);
    Resources::registerTemplate("Windows/win_message", messageWindow);
    Resources::registerTemplate("Windows/win_purchase", purchaseWindow);
    Resources::registerTemplate("Windows/win_celebrateEff", celebrationWindow);
    Resources::registerTemplate("Windows/win_coinAni", coinWindow);
    Resources::registerTemplate("Windows/win_accountList", accountWindow);
}

} // namespace pellora
