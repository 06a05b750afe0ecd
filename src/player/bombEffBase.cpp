// bombEffBase: start, pause and unpaused waits of the shells' area effects.
#include "player/bombEffBase.h"

#include "foundation/IGameScene.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/anim/Animator.h"

namespace pellora {

// Gives derived area effects their common start: setting supplies the run and owner, then Init
// stores the shot's values and shows the object before calling prevInit, which can therefore rely
// on both.
void bombEffBase::setting(IGameScene& g, PlayerCtrl* owner) {
    gs = &g;
    player = owner;
}

void bombEffBase::Init(float d, float k, std::function<void()> onEnd) {
    dmg = d;
    keep = k;
    del = std::move(onEnd);
    gameObject().SetActive(true);
    prevInit();
}

void bombEffBase::onPause(bool bl) {
    if (ani) ani->setSpeed(bl ? 0.0f : 1.0f);
}

bool bombEffBase::running() const {
    return gs && !gs->Pause();
}

Routine bombEffBase::waitRun(float seconds) {
    float t = 0;
    while (t < seconds) {
        // Yielding first means the wait ends on a frame boundary and may overrun slightly; zero
        // seconds returns at once.
        co_await NextFrame{};
        if (running()) t += Time::deltaTime();
    }
}

} // namespace pellora
