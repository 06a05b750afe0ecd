// MobShooter: keep-away chase and timed shots from the projectile pool.
#include "enemies/MobShooter.h"

#include "enemies/EnSkillControl.h"
#include "enemies/EnemyProjManager.h"
#include "foundation/ISnowman.h"
#include "platform/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Tags.h"

namespace pellora {

// Adds a shot timer to the chase: lifeCycle moves the monster, then chkShoot may take one
// projectile from the pool, place it and launch it at the snowman's position of that moment.
void MobShooter::otherWhenFixInit() {
    if (enemy == Mob::mob_monkey) shotType = EnShot::banana;
}

Routine MobShooter::lifeCycle() {
    while (isUse) {
        beginFrame();
        faceToPlayer();
        if (stat_ == stat::trace) {
            if (playerDist > keepAway) stepToPlayer();
        } else if (stat_ != stat::die) {
            badStat();
        }
        chkShoot();
        chkDotDmg(deltime);
        if (chkFarAway(deltime)) co_return;
        chkFrozen(deltime);
        co_await nextStep();
    }
}

void MobShooter::chkShoot() {
    shootTime += deltime;
    // The timer runs on out of range, so a lobbing shooter that has waited 7 s with pspeed 5 fires
    // on the first frame closer than 5 units.
    if (!(pspeed < shootTime) || (isCurved && !(playerDist < curvedRange))) return;
    if (!enProjMng || !player) return;
    // Reset before the pool answers, so a failed request costs a full interval.
    shootTime = 0;
    esc = enProjMng->makeEnProj(shotType, Att());
    if (!esc) return;
    const Transform* muzzle = shotPos.empty() ? nullptr : shotPos.front();
    esc->transform().setPosition(muzzle ? muzzle->position() : transform().position());
    esc->operation(player->position(), 0);
}

void MobShooter::contact(Collider& other) {
    if (!other.CompareTag(Tags::player) || !player) return;
    player->getDamaged(patt, false);
}

} // namespace pellora
