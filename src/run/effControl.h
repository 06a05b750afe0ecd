// effControl: one pooled one-shot effect (hit, explosion, lightning, ...). Its animator has one
// clip per effAni member, triggered by the member's name; every clip ends with the event
// "endOfAnimation", which frees the effect.
#pragma once

#include "foundation/Enums.h"
#include "foundation/poolingObject.h"
#include "platform/anim/AnimationEventListener.h"

namespace pellora {

class Animator;
class SpriteRenderer;

class effControl : public poolingObject, public AnimationEventListener {
public:
    SpriteRenderer* render = nullptr; // template references
    Animator* ani = nullptr;

    void Init(effAni e);
    void endOfAnimation();
    void Destroy() override;
    void onPause(bool bl) override;
    void OnAnimationEvent(std::string_view name) override;

private:
};

} // namespace pellora
