// MobExplosion: chase, then a self-destructing blast on reaching the snowman.
#include "enemies/MobExplosion.h"

#include "foundation/IGameScene.h"
#include "foundation/ISnowman.h"
#include "platform/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Tags.h"

namespace pellora {

// Runs the chase one step per unpaused frame until the life ends, while contact can end it from
// outside the loop by a blast or a quiet removal.
Routine MobExplosion::lifeCycle() {
    while (isUse) {
        beginFrame();
        if (stat_ == stat::trace)
            stepToPlayer();
        else if (stat_ != stat::die)
            badStat();
        chkDotDmg(deltime);
        if (chkFarAway(deltime)) co_return;
        chkFrozen(deltime);
        co_await nextStep();
    }
}

void MobExplosion::contact(Collider& other) {
    if (other.CompareTag(Tags::finish)) {
        Destroy();
        return;
    }
    if (!other.CompareTag(Tags::player) || !player) return;
    player->getDamaged(Att(), false);
    // Tested after the hit, so a monster already dead by then still hurts but adds no blast.
    if (isDie) return;
    if (gs) gs->makeEff(effAni::selfEx, transform().position());
    // Called directly because this path skips enemyDie.
    otherWhenDie();
    Destroy();
}

} // namespace pellora
