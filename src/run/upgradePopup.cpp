// upgradePopup: opening and closing the level-up panel.
#include "run/upgradePopup.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"

namespace pellora {

void upgradePopup::setting(PlayerCtrl& p, std::function<void()> c) {
    player = &p;
    close = std::move(c);
    gameObject().SetActive(false);
}

void upgradePopup::levelUpOpen() {
    // Seam: the three candidates are drawn and their buttons filled here.
    openCount += 1;
    opened = false;
    gameObject().SetActive(true);
}

void upgradePopup::pressThrowBtn() {
    if (!gameObject().activeSelf()) return;
    gameObject().SetActive(false);
    if (close) close();
}

void upgradePopup::Update() {
    // The frame that opened the panel may still carry the tap that caused it; wait for a fresh one.
    const Input& in = Engine::get().input();
    const bool tapped = in.touchCount() > 0 && in.GetTouch(0).phase == TouchPhase::Began;
    if (!opened) {
        opened = true;
        return;
    }
    if (tapped || in.GetKeyDown(Key::Return) || in.GetKeyDown(Key::Space)) pressThrowBtn();
}

} // namespace pellora
