// rebirthParticle: hands the revival animation's two moments to the death sequence.
#include "run/rebirthParticle.h"

#include "platform/GameObject.h"

namespace pellora {

void rebirthParticle::setAct(std::function<void()> re, std::function<void()> end) {
    reAct = std::move(re);
    endAct = std::move(end);
}

void rebirthParticle::rebirth() {
    if (reAct) reAct();
}

void rebirthParticle::endAni() {
    if (endAct) endAct();
    gameObject().SetActive(false);
}

void rebirthParticle::OnAnimationEvent(std::string_view name) {
    if (name == "rebirth")
        rebirth();
    else if (name == "endAni")
        endAni();
}

} // namespace pellora
