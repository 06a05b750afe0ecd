// SkeletonSystem: steps every shown SkeletonAnimation once per frame in FramePhase::animation.
//
// Owned by the Engine (added on first use by SkeletonAnimation::OnEnable). See StepList for what
// happens when a rig is hidden or shown during the step.
#pragma once

#include "../anim/StepList.h"

namespace pellora {

class SkeletonAnimation;

class SkeletonSystem : public FrameSystem {
public:
    static constexpr FramePhase phase = FramePhase::animation;

    StepList<SkeletonAnimation>& rigs() { return rigs_; }
    void step() override;

private:
    StepList<SkeletonAnimation> rigs_;
};

} // namespace pellora
