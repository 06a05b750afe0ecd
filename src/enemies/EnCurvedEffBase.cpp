// EnCurvedEffBase: start, end and pause of a landing effect.
#include "enemies/EnCurvedEffBase.h"

#include "platform/GameObject.h"
#include "platform/anim/Animator.h"

namespace pellora {

// Carries a landing effect from Init, which stores its values and shows it before prevInit runs,
// to end, which hides it before calling back.
void EnCurvedEffBase::setting(IGameScene& g) {
    gs = &g;
}

void EnCurvedEffBase::Init(float d, float k, std::function<void()> onEnd) {
    dmg = d;
    keep = k;
    del = std::move(onEnd);
    gameObject().SetActive(true);
    prevInit();
}

void EnCurvedEffBase::end() {
    gameObject().SetActive(false);
    if (del) del();
}

void EnCurvedEffBase::onPause(bool bl) {
    if (Animator* a = Ani()) a->setSpeed(bl ? 0.0f : 1.0f);
}

Animator* EnCurvedEffBase::Ani() {
    // Remembers a failed search too, so an effect without an Animator searches its children only
    // once.
    if (!aniLooked) {
        ani = gameObject().GetComponentInChildren<Animator>(true);
        aniLooked = true;
    }
    return ani;
}

} // namespace pellora
