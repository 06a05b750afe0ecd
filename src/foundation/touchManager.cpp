// touchManager's per-frame check for a new primary touch.
#include "foundation/touchManager.h"

#include "foundation/SoundManager.h"
#include "platform/Engine.h"
#include "platform/Input.h"

#include <algorithm>

namespace pellora {

void touchManager::Init() {
    StartCoroutine(clickOnTouch());
}

// Compares the current touches with the fingers still down at the previous call. Each call
// replaces that list, so it must run exactly once per frame.
bool touchManager::primaryTouchBegan(const Input& input) {
    const auto heldBefore = [&](const Touch& t) {
        return std::ranges::find(lastFingers_, t.fingerId) != lastFingers_.end();
    };
    bool began = false;
    for (const Touch& touch : input.touches()) {
        const bool ending = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
        // A finger lifting now after being held is no longer the primary one.
        if (ending && heldBefore(touch)) continue;
        // The first touch not skipped decides alone: a second finger landing behind a held one
        // gives false. A quick tap first seen as already ended still counts, since its finger was
        // not held before.
        began = touch.phase == TouchPhase::Began || !heldBefore(touch);
        break;
    }
    lastFingers_.clear();
    for (const Touch& touch : input.touches())
        if (touch.phase != TouchPhase::Ended && touch.phase != TouchPhase::Canceled)
            lastFingers_.push_back(touch.fingerId);
    return began;
}

Routine touchManager::clickOnTouch() {
    while (true) {
        // The touch check comes first so that the finger list stays current even without a sound
        // manager.
        if (primaryTouchBegan(Engine::get().input()) && SoundManager::instance())
            SoundManager::instance()->PlaySFX(SFX::click);
        co_await NextFrame{};
    }
}

} // namespace pellora
