// pausePopup: plain pause and resume.
#include "run/pausePopup.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "run/GameScene.h"

namespace pellora {

void pausePopup::pauseStart(GameScene& g) {
    gs = &g;
    gameObject().SetActive(false);
}

void pausePopup::openPause() {
    if (!gs) return;
    opened = false;
    gameObject().SetActive(true);
    gs->whenPause();
}

void pausePopup::pauseResume() {
    if (!gs || !gameObject().activeSelf()) return;
    gameObject().SetActive(false);
    gs->whenResume();
}

void pausePopup::Update() {
    const Input& in = Engine::get().input();
    if (!opened) {
        opened = true;
        return;
    }
    const bool tapped = in.touchCount() > 0 && in.GetTouch(0).phase == TouchPhase::Began;
    if (tapped || in.GetKeyDown(Key::Escape)) pauseResume();
}

} // namespace pellora
