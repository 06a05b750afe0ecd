// SsuddenEnergeCtrl: the thunder strike. Placed on an enemy near the snowman, it shows itself and
// plays its "start" animation, whose closing "end" event releases it. Every mob its trigger touches
// while it is shown dies at once, whatever its hit points, with the electric effect; bosses are
// tagged otherwise and untouched.
#pragma once

#include "platform/anim/AnimationEventListener.h"
#include "player/SsuddenAppearCtrl.h"

namespace pellora {

class Collider;

class SsuddenEnergeCtrl : public SsuddenAppearCtrl, public AnimationEventListener {
public:
    static constexpr const char* endEvent = "end";

    void Init(const skill& state) override;
    void OnTriggerEnter(Collider& other) override;
    void OnAnimationEvent(std::string_view name) override;

private:
    float att = 0;
};

} // namespace pellora
