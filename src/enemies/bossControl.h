// bossControl: the base of the five bosses. A boss zone makes its bosses when it is placed and
// tells them when it is given away (chkDestroy); both bodies come with the boss framework.
#pragma once

#include "enemies/EnemyCtrl.h"

namespace pellora {

class LandObject;

class bossControl : public EnemyCtrl {
public:
    // Starts the boss at its spawn point.
    virtual void PlayObject() = 0;
    // The zone `land` is released: the boss drops its link to it.
    virtual void chkDestroy(LandObject& land) = 0;
};

} // namespace pellora
