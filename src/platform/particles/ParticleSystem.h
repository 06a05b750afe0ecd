// ParticleSystem: steps every shown ParticleEmitter once per frame in FramePhase::animation.
//
// Owned by the Engine (added on first use by ParticleEmitter::OnEnable). See StepList for what
// happens when an emitter is hidden or shown during the step.
#pragma once

#include "../anim/StepList.h"

namespace pellora {

class ParticleEmitter;

class ParticleSystem : public FrameSystem {
public:
    static constexpr FramePhase phase = FramePhase::animation;

    StepList<ParticleEmitter>& emitters() { return emitters_; }
    void step() override;

private:
    StepList<ParticleEmitter> emitters_;
};

} // namespace pellora
