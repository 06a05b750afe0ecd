// MobControl: the base of the three monster behaviours. The run asks each monster in use for its
// distance to the snowman, which the monster keeps up to date as it moves.
#pragma once

#include "enemies/EnemyCtrl.h"

namespace pellora {

class MobControl : public EnemyCtrl {
public:
    float PlayerDist() const { return playerDist; }

protected:
    // Updated by the monster's own movement (filled in with the monster behaviours).
    float playerDist = 0;
};

} // namespace pellora
