// ParticleSystem: the per-frame step of the emitters; see ParticleSystem.h.
#include "ParticleSystem.h"

#include "ParticleEmitter.h"
#include "Time.h"

namespace pellora {

void ParticleSystem::step() {
    const float scaled = Time::deltaTime(), unscaled = Time::unscaledDeltaTime();
    emitters_.step([&](ParticleEmitter& e) {
        if (e.enabled()) e.advance(e.useUnscaledTime ? unscaled : scaled);
    });
}

} // namespace pellora
