// AnimatorSystem: the per-frame step of the animators; see AnimatorSystem.h.
#include "AnimatorSystem.h"

#include "Animator.h"
#include "Time.h"

namespace pellora {

void AnimatorSystem::step() {
    const float scaled = Time::deltaTime(), unscaled = Time::unscaledDeltaTime();
    animators_.step([&](Animator& a) {
        if (a.enabled()) a.advance(a.useUnscaledTime ? unscaled : scaled);
    });
}

} // namespace pellora
