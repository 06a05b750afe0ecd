// effControl: plays one effect and frees itself when its animation ends.
#include "run/effControl.h"

#include "foundation/EnumHelper.h"
#include "platform/GameObject.h"
#include "platform/anim/Animator.h"

namespace pellora {

void effControl::Init(effAni e) {
    preInit();
    if (ani) ani->SetTrigger(EnumHelper::EnumToString(e));
}

void effControl::endOfAnimation() {
    preDestroy();
}

void effControl::Destroy() {
    preDestroy();
}

void effControl::onPause(bool bl) {
    if (ani) ani->setSpeed(bl ? 0.0f : 1.0f);
}

void effControl::OnAnimationEvent(std::string_view name) {
    if (name == "endOfAnimation") endOfAnimation();
}

} // namespace pellora
