// IEnemy: an enemy as the snowman's attacks reach it, beyond the damage every target takes
// (IDamage): whether it is in the run, its attack, its poison and its sudden death. EnemyCtrl, the
// base of every monster and boss, implements it.
#pragma once

#include "foundation/IDamage.h"

namespace pellora {

class dotDmg;

class IEnemy : public IDamage {
public:
    // Made, placed and not yet given back to its pool.
    virtual bool IsUse() const = 0;
    virtual bool IsDie() const = 0;
    virtual Vector3 position() const = 0;
    // The attack of the current life.
    virtual float getDamage() const = 0;
    virtual dotDmg& DotDmg() = 0;
    // Dies at once (an electric wall, an ice wall's crush), with the kill counted.
    virtual void enemyDie() = 0;
};

} // namespace pellora
