// bossControl: the base of the five bosses, as the enemy manager and the boss zones see it.
//
// The enemy manager makes a boss from its template, hands it the run and its two callbacks once
// (setting), binds it to its zone and home point (setHome) each time it is placed, and starts a
// life with FixInit (first time, ending in RepeatInit) or RepeatInit (reuse). The zone then starts
// it with PlayObject and tells it when the zone is given away (chkDestroy).
#pragma once

#include "enemies/EnemyCtrl.h"
#include "foundation/IBoss.h"

#include <functional>

namespace pellora {

class bossControl : public EnemyCtrl, public IBoss {
public:
    using KillFunc = std::function<void(float bossCoin)>;

    virtual Boss getType() const = 0;
    virtual void setting(IGameScene& gs, DmgFunc dmg, KillFunc kill) = 0;
    // `home` is the boss-zone piece of land that owns the boss.
    virtual void setHome(poolingObject& home, Vector3 homePos) = 0;
    virtual void FixInit() = 0;
    virtual void RepeatInit() = 0;
};

} // namespace pellora
