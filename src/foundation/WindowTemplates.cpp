// The templates of the shared windows, built in code: the loading screen, the message window,
// the purchase window, the celebration effects, the flying-currency generator and the account
// list. Each is a full-screen object under the window layer; look and sizes follow the game's
// panels (rounded white boxes on a navy dim, thumb-sized yellow buttons).
#include "foundation/WindowManager.h"

#include "foundation/TweenAnim.h"
#include "foundation/UiParts.h"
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

// The stretch is skipped when no object was created, and the null goes back to the caller.
GameObject* fullScreen(const char* name, GameObject* parent) {
    GameObject* go = CreateUiObject(name, parent);
    if (go) rectOf(*go).stretch();
    return go;
}

// Unlike the message and purchase popups, loadScene is handed no references to the parts built
// here.
GameObject* loadingWindow(GameObject* parent) {
    GameObject* root = fullScreen("win_loadScene", parent);
    GameObject* panel = fullScreen("panel", root);
    panel->AddComponent<Image>()->color = UiParts::ink;
    Text* t = UiParts::label(panel, "text", "Loading...", FontFace::RoundBold, 72, Color::white());
    rectOf(t->gameObject()).setSize({1000, 200});
    root->AddComponent<loadScene>();
    return root;
}

// Builds the parts first, then adds messagePopup and hands it pointers to them. The box's children
// are created in the order picture, text, subText, okButton, so moving a block here changes their
// order in the box.
GameObject* messageWindow(GameObject* parent) {
    GameObject* root = fullScreen("win_message", parent);
    auto* group = root->AddComponent<CanvasGroup>();
    GameObject* dim = &UiParts::dim(root, "dim", UiParts::windowDim)->gameObject();
    GameObject* box = UiParts::messageBox(root, "message", 1150);
    GameObject* picture = CreateUiObject("picture", box);
    auto* pictureImg = picture->AddComponent<Image>();
    pictureImg->preserveAspect = true;
    // Reserves 320 units of height for the picture in the box's layout, while preserveAspect keeps
    // the sprite's proportions within that space.
    picture->AddComponent<LayoutElement>()->preferredHeight = 320;
    Text* text = UiParts::label(box, "text", "", FontFace::RoundBold, 58, UiParts::ink);
    Text* sub = UiParts::label(box, "subText", "", FontFace::Gothic, 44, Color::hex(0x6b7a95));
    Button* ok = UiParts::messageButton(box, "okButton", "확인");

    auto* popup = root->AddComponent<messagePopup>();
    popup->group = group;
    popup->dim = dim;
    popup->msgPos = &rectOf(*box);
    popup->msg = text;
    popup->picture = picture;
    popup->pictureImg = pictureImg;
    popup->subText = sub;
    popup->actButton = ok;
    // The lambda keeps a raw pointer to popup. The button belongs to the same window as the
    // component, so the two are meant to go together when the window is destroyed.
    ok->onClick.AddListener([popup] { popup->okButton(); });
    return root;
}

// The window comes back inactive, and LoadWin doesn't activate it, so a newly built purchase
// window stays hidden until something opens it. As in the message window, the component is added
// after the parts it points to.
GameObject* purchaseWindow(GameObject* parent) {
    GameObject* root = fullScreen("win_purchase", parent);
    UiParts::dim(root, "dim", UiParts::windowDim);
    GameObject* box = UiParts::messageBox(root, "panel", 1150);
    Text* title = UiParts::label(box, "title", "", FontFace::RoundBold, 66, UiParts::ink);
    GameObject* present = CreateUiObject("present", box);
    auto* presentImg = present->AddComponent<Image>();
    presentImg->preserveAspect = true;
    present->AddComponent<LayoutElement>()->preferredHeight = 420;
    Text* notice = UiParts::label(box, "notice", "", FontFace::Gothic, 46, UiParts::ink);
    Button* ok = UiParts::messageButton(box, "closeButton", "확인");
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

// Makes one full-screen picture of the celebration. It takes no raycasts, since a picture of this
// size would otherwise catch the touches meant for the windows beneath it.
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
    // Runs after the three pointers are set, so that the new window starts with its effects
    // closed. The same call is made when the purchase window closes, through the callback set in
    // WindowManager::windowsInit.
    c->allClose();
    return root;
}

// Builds one flying icon under the given parent. The light is 220 units wide, twice the icon's
// 110, so it reaches beyond the picture, which is stretched to the icon's own size. Neither image
// takes raycasts, so icons in flight don't block the buttons they pass.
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
    // The position in this list selects the picture: 0 is the coin, 1 the gem and 2 the ap.
    // Reordering it changes which picture an index shows.
    icon->sps = {Resources::LoadSprite("ui/coin"), Resources::LoadSprite("ui/gem"),
                 Resources::LoadSprite("ui/ap")};
    // The icon is returned hidden, so it has to be activated before it can be seen.
    go->SetActive(false);
    return icon;
}

GameObject* coinWindow(GameObject* parent) {
    GameObject* root = fullScreen("win_coinAni", parent);
    // The generator receives the function itself, not a finished icon, so building this window
    // creates no icons; each call of the function makes a new one.
    root->AddComponent<coingenerator>()->iconTemplate = makeIcon;
    return root;
}

GameObject* accountWindow(GameObject* parent) {
    GameObject* root = fullScreen("win_accountList", parent);
    UiParts::dim(root, "dim", UiParts::windowDim);
    GameObject* box = UiParts::messageBox(root, "panel", 1150);
    Text* list = UiParts::label(box, "list", "", FontFace::Gothic, 48, UiParts::ink);
    Button* ok = UiParts::messageButton(box, "closeButton", "닫기");
    auto* accounts = root->AddComponent<accountList>();
    // The text is created empty and handed to the component, which also handles the button's close
    // call.
    accounts->list = list;
    ok->onClick.AddListener([accounts] { accounts->close(); });
    return root;
}

} // namespace

// Must run before the first WindowManager::LoadWin, which asks for "Windows/" plus the
// enumerator's name: Windows::win_message becomes "Windows/win_message". A key that differs from
// the enumerator leaves that window unmade, with only a warning in the log. Windows that couldn't
// be made are tried again at the next LoadWin.
void registerWindowTemplates() {
    Resources::registerTemplate("Windows/win_loadScene", loadingWindow);
    Resources::registerTemplate("Windows/win_message", messageWindow);
    Resources::registerTemplate("Windows/win_purchase", purchaseWindow);
    Resources::registerTemplate("Windows/win_celebrateEff", celebrationWindow);
    Resources::registerTemplate("Windows/win_coinAni", coinWindow);
    Resources::registerTemplate("Windows/win_accountList", accountWindow);
}

} // namespace pellora
