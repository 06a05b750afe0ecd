// MobOnlyFollow: chase and contact damage.
#include "enemies/MobOnlyFollow.h"

#include "foundation/ISnowman.h"
#include "platform/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Tags.h"

namespace pellora {

// Steers, ticks poison and thaws once per unpaused frame, while damage comes separately from
// contact, which neither reads the state nor ends the life.
Routine MobOnlyFollow::lifeCycle() {
    while (isUse) {
        beginFrame();
        faceToPlayer();
        if (stat_ == stat::trace)
            stepToPlayer();
        else if (stat_ != stat::die)
            badStat();
        chkDotDmg(deltime);
        // The monster is back in the pool here, so the routine must not go on to thaw it.
        if (chkFarAway(deltime)) co_return;
        chkFrozen(deltime);
        co_await nextStep();
    }
}

void MobOnlyFollow::contact(Collider& other) {
    if (!other.CompareTag(Tags::player) || !player) return;
    player->getDamaged(Att(), false);
}

} // namespace pellora
