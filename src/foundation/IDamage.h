// IDamage: what the snowman's attacks can hurt (enemies, the destructible obstacle, breakable
// dressing). A projectile finds it on the touched object or its parents.
#pragma once

#include "platform/Math.h"

namespace pellora {

class IDamage {
public:
    virtual ~IDamage() = default;
    // Applies `f` with the target's own defence rule unless `ignoreDef`; answers the damage dealt.
    virtual float getDamaged(float f, bool ignoreDef) = 0;
    // Knock-back by `v` with jump height `p` over `d` seconds.
    virtual void getKnock(Vector3 v, float p, float d) = 0;
    // Freezes for `f` seconds.
    virtual void setFrozen(float f) = 0;
};

} // namespace pellora
