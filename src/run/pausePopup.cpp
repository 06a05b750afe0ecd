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
    // The frame that opened the panel may still hold the Escape that opened it.
    if (!opened) {
        opened = true;
        return;
    }
    if (Engine::get().input().GetKeyDown(Key::Escape)) pauseResume();
}

} // namespace pellora
