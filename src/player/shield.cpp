// shield: raising, hitting and breaking the ice shield.
#include "player/shield.h"

#include "foundation/Enums.h"
#include "foundation/IGameScene.h"
#include "platform/GameObject.h"

#include <cmath>
#include <string>

namespace pellora {

void shield::FixedInit(IGameScene& g) {
    gs = &g;
    isUse = false;
    hp = 0;
    gameObject().SetActive(false);
}

void shield::repeatInit(float shieldHp, std::function<void()> onBreak) {
    dest = std::move(onBreak);
    hp = shieldHp;
    isUse = true;
    gameObject().SetActive(true);
}

void shield::getDamage(float dmg) {
    if (!isUse) return;
    hp -= dmg;
    // The number is shown before a break hides the shield; it stays where the shield was.
    if (gs) gs->dmgText(transform(), std::to_string(std::lrint(dmg)), dmgTxtType::shield, false);
    if (hp > 0) return;
    Destroy();
    if (dest) dest();
}

void shield::Destroy() {
    isUse = false;
    gameObject().SetActive(false);
}

} // namespace pellora
