// BuffParticleManager: the particle shown on the snowman for each running boss reward, one per
// buffNamed member 0..4, made from its template the first time and then shown and hidden.
#pragma once

#include "foundation/BuffEffect.h"
#include "platform/Component.h"

#include <array>
#include <string>

namespace pellora {

class GameObject;

class BuffParticleManager : public Behaviour {
public:
    // Template paths indexed by buffNamed (Attack, Defence, HpGen, CoolTime, BonusCoin).
    static constexpr std::array<const char*, 5> particleFabs = {
        "prefabs/effect/buff/Attack", "prefabs/effect/buff/Defence", "prefabs/effect/buff/HpGen",
        "prefabs/effect/buff/CoolTime", "prefabs/effect/buff/BonusCoin"};

    void getBuffParticle(BuffEffect::buffNamed name);
    void Buffoff(BuffEffect::buffNamed name);
    // The particle of `name` once made; nullptr before.
    GameObject* Particle(BuffEffect::buffNamed name) const;

private:
    std::array<GameObject*, 5> particle{};
};

} // namespace pellora
