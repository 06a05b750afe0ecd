// BuffParticleManager: makes, shows and hides the five reward particles.
#include "player/BuffParticleManager.h"

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Resources.h"

namespace pellora {

namespace {
constexpr std::size_t slotOf(BuffEffect::buffNamed name) {
    return static_cast<std::size_t>(name);
}
} // namespace

void BuffParticleManager::getBuffParticle(BuffEffect::buffNamed name) {
    const std::size_t i = slotOf(name);
    // A negative name turns into a huge index in slotOf, so this one comparison rejects values
    // outside the array at both ends.
    if (i >= particle.size()) return;
    if (!particle[i]) {
        particle[i] = Resources::Instantiate(particleFabs[i], &gameObject());
        if (!particle[i]) {
            Log::error("BuffParticleManager: no particle template at {}", particleFabs[i]);
            // The slot stays null, so the next call for this reward tries the template again.
            return;
        }
        // Placed at the parent's origin, so the particle follows the snowman.
        particle[i]->transform().setLocalPosition({});
    }
    particle[i]->SetActive(true);
}

void BuffParticleManager::Buffoff(BuffEffect::buffNamed name) {
    const std::size_t i = slotOf(name);
    // A reward whose particle was never made has nothing to hide.
    if (i < particle.size() && particle[i]) particle[i]->SetActive(false);
}

GameObject* BuffParticleManager::Particle(BuffEffect::buffNamed name) const {
    const std::size_t i = slotOf(name);
    return i < particle.size() ? particle[i] : nullptr;
}

} // namespace pellora
