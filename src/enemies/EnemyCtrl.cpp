// EnemyCtrl: the shared damage rule, hit flash and knock-back of enemies.
#include "enemies/EnemyCtrl.h"

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/tween/Tweens.h"

#include <cmath>

namespace pellora {

// Applies hits to an enemy and shows them. Damage is reduced by defence, shown as a number and
// taken from hp; death comes before the flash, which refuses an enemy without hit points.
Vector3 EnemyCtrl::position() const {
    return transform().position();
}

float EnemyCtrl::getDamaged(float val, bool ignoreDef) {
    // Defence 20 turns a hit of 50 into (100 - 20) * 50 * 0.01 = 40. The text is rounded, but hp
    // loses the exact value.
    if (!ignoreDef) val = (100 - finalStt[snowStt::def]) * val * 0.01f;
    if (dmgFunc) dmgFunc(transform(), std::to_string(std::lrint(val)), dmgTxtType::standard, false);
    hp -= val;
    if (hp <= 0) enemyDie();
    damagedAni();
    return val;
}

void EnemyCtrl::damagedAni() {
    if (isDmgAction || !gameObject().activeInHierarchy() || hp <= 0) return;
    if (!StartCoroutine(damageAni()))
        Log::error("setactive : {}", gameObject().activeInHierarchy() ? "True" : "False");
}

void EnemyCtrl::getKnock(Vector3 endP, float power, float duration) {
    if (isDie || isBoss) return;
    Tweens::Jump(transform(), transform().position() + endP, power, 1, duration);
}

} // namespace pellora
