// rebirthParticle: the revival animation's object. Its animation fires "rebirth" at its midpoint
// (the snowman reappears) and "endAni" at its end (the run resumes); the object hides itself then.
#pragma once

#include "platform/Component.h"
#include "platform/anim/AnimationEventListener.h"

#include <functional>

namespace pellora {

class rebirthParticle : public Behaviour, public AnimationEventListener {
public:
    void setAct(std::function<void()> re, std::function<void()> end);
    void rebirth();
    void endAni();
    void OnAnimationEvent(std::string_view name) override;

private:
    std::function<void()> reAct, endAct;
};

} // namespace pellora
