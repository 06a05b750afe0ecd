// AnimatorSystem: steps every shown Animator once per frame in FramePhase::animation.
//
// Owned by the Engine (added on first use by Animator::OnEnable). Animators register while their
// object is shown; see StepList for what happens when one is hidden or shown during the step.
#pragma once

#include "StepList.h"

namespace pellora {

class Animator;

class AnimatorSystem : public FrameSystem {
public:
    static constexpr FramePhase phase = FramePhase::animation;

    StepList<Animator>& animators() { return animators_; }
    void step() override;

private:
    StepList<Animator> animators_;
};

} // namespace pellora
