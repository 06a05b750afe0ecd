// ISnowman: the snowman as the enemies and the field reach it: where it is, its damage interface
// (hits, heals, poison, knock-back), the debuffs a blow, a pick-up or a swamp lays on it (and their
// removal) and a boss kill's reward.
// PlayerCtrl implements it; an enemy's collider finds it on the touched object or its parents.
#pragma once

#include "foundation/BuffEffect.h"
#include "foundation/Enums.h"
#include "platform/Math.h"

namespace pellora {

class dotDmg;

class ISnowman {
public:
    virtual ~ISnowman() = default;

    virtual Vector3 position() const = 0;
    // Applies `dmg` with the snowman's defence unless `ignoreDef`; the shield takes it first.
    virtual void getDamaged(float dmg, bool ignoreDef) = 0;
    virtual void getHealed(float heal) = 0;
    virtual float MaxHp() const = 0;
    // The hero's sword is out (the ruin's gift doubles attack and defence only then).
    virtual bool IsHero() const = 0;
    virtual dotDmg& DotDmg() = 0;
    // nullptr when the snowman refuses it (a skin that ignores slowing refuses every slow).
    virtual BuffEffect* setDeBuff(eBuff bff, float term, float val, BuffEffect::buffTermType isterm) = 0;
    // Removes a buff setDeBuff answered; nothing for nullptr or a buff already gone.
    virtual void manualRemoveDeBuff(BuffEffect* b) = 0;
    // Knock-back by `v` with jump height `power` over `duration` seconds.
    virtual void getKnock(Vector3 v, float power, float duration) = 0;
    // The timed reward of killing a boss of kind `boss`; a second kill of a kind lengthens it.
    virtual void getNamedBuff(Boss boss) = 0;
};

} // namespace pellora
