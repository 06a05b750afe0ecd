/*
 * Builds the shared windows from their templates when they are first needed and hands them out by
 * key. Lookups go through find, and a miss runs LoadWin, which fills the gaps in windowPack and
 * ends with windowsInit to refresh the typed pointers. The message calls use those pointers and
 * fall back on getWin while the message pointer is unset.
 */
#include "foundation/WindowManager.h"

#include "foundation/EnumHelper.h"
#include "foundation/UIInterface.h"
#include "foundation/accountList.h"
#include "foundation/celebrationEffect.h"
#include "foundation/coingenerator.h"
#include "foundation/loadScene.h"
#include "foundation/messagePopup.h"
#include "foundation/purchasePopup.h"
#include "platform/Resources.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace pellora {

void WindowManager::Init() {
    keepAcrossScenes();
    gameObject().setLayer(kUiLayer);
    transform().setLocalPosition({0, 0, -300});
    auto* canvas = gameObject().AddComponent<Canvas>();
    canvas->setSortingOrder(kSortingOrder);
}

// Missing, null and destroyed entries all give nullptr, so LoadWin treats a destroyed window as
// not yet made and builds it again.
GameObject* WindowManager::find(Windows w) const {
    auto it = windowPack.find(w);
    return it == windowPack.end() || !it->second || it->second->destroyed() ? nullptr : it->second;
}

bool WindowManager::LoadWin() {
    for (Windows w : EnumHelper::getEnumType<Windows>()) {
        // Windows that still exist are kept, so LoadWin can run repeatedly; max is skipped as it
        // has no window.
        if (w == Windows::max || find(w)) continue;
        const std::string name(EnumHelper::EnumToString(w));
        GameObject* window = Resources::Instantiate("Windows/" + name, &gameObject());
        if (!window) {
            Log::warn("{}", name);
            continue;
        }
        window->setLayer(kUiLayer);
        RectTransform& rt = rectOf(*window);
        rt.stretch();
        window->transform().setLocalScale({1, 1, 1});
        windowPack[w] = window;
    }
    windowsInit();
    return true;
}

void WindowManager::windowsInit() {
    auto take = [this]<typename T>(Windows w, T*& out) {
        GameObject* window = find(w);
        out = window ? window->GetComponent<T>() : nullptr;
    };
    take(Windows::win_loadScene, Win_loading);
    take(Windows::win_message, Win_message);
    take(Windows::win_purchase, Win_purchase);
    take(Windows::win_celebrateEff, Win_celebrate);
    take(Windows::win_coinAni, Win_coinGenerator);
    take(Windows::win_accountList, Win_accountList);
    // Set on each run, so after a window is remade the callback holds the current celebration
    // component.
    if (Win_purchase && Win_celebrate) {
        celebrationEffect* celebrate = Win_celebrate;
        Win_purchase->WhenClose = [celebrate] { celebrate->allClose(); };
    }
}

GameObject* WindowManager::openWin(Windows w) {
    if (GameObject* window = find(w)) {
        if (auto* ui = window->GetComponent<UIInterface>())
            ui->open();
        else
            window->SetActive(true);
        return window;
    }
    // Builds all missing windows, not just w; the second find tells whether w was among them.
    LoadWin();
    Log::info("해당 창은 아직 미생성이거나 방금 생성됬거나 없습니다.");
    if (GameObject* window = find(w)) return window;
    Log::warn("??? 뭐지? 없대.");
    return nullptr;
}

GameObject* WindowManager::getWin(Windows w) {
    if (!find(w)) LoadWin();
    if (GameObject* window = find(w)) return window;
    Log::warn("??? 뭐지? 없대.");
    return nullptr;
}

void WindowManager::showMessage(const std::string& message) {
    // getWin fills Win_message through LoadWin and windowsInit; if the window can't be made, the
    // message is dropped.
    if (!Win_message) getWin(Windows::win_message);
    if (Win_message) Win_message->showMessage(message);
}

void WindowManager::showActMessage(const std::string& message, std::function<void()> act) {
    if (!Win_message) getWin(Windows::win_message);
    if (Win_message) Win_message->showActMessage(message, std::move(act));
}

} // namespace pellora
