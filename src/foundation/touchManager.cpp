// touchManager's per-frame check for a new primary touch.
#include "foundation/touchManager.h"

#include "foundation/SoundManager.h"
#include "platform/Engine.h"
#include "platform/Input.h"

namespace pellora {

void touchManager::Init() {
    StartCoroutine(clickOnTouch());
}

bool touchManager::primaryTouchBegan(const Input& input) {
    for (const Touch& touch : input.touches()) {
        if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) continue;
        return touch.phase == TouchPhase::Began;
    }
    return false;
}

Routine touchManager::clickOnTouch() {
    while (true) {
        if (primaryTouchBegan(Engine::get().input()) && SoundManager::instance)
            SoundManager::instance->PlaySFX(SFX::click);
        co_await NextFrame{};
    }
}

} // namespace pellora
