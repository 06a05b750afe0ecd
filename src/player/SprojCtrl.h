// SprojCtrl: a straight projectile of the snowman (icefist, icicle, halficicle, hammer, pet; the
// snowball derives from it). It flies along its local up axis at defaultProjSpeed x the given
// factor for `keep` seconds of unpaused play and hits what its trigger touches:
//   "Enemy"            hit with knock-back,
//   "Boss", "interOb"  hit without knock-back,
//   "obstacle"         the attack effect and released.
// A hit finds IDamage on the touched object or its parents, may crit (the skin's critical: 3 in
// 10, damage raised by CriDmg and kept raised for the shot's later hits), deals the damage, then
// applies the skill's side effect and its after-hit rule: released (snowball, icefist,
// halficicle, pet), flies on (icicle), or bounces to the next enemy closer than 2 (hammer, at
// most skillLvl bounces).
#pragma once

#include "player/BaseProjControl.h"

namespace pellora {

class Collider;
class GameObject;

class SprojCtrl : public BaseProjControl {
public:
    // Its child sprite object, shown when a shot starts (set by the template).
    GameObject* sprite = nullptr;

    void repeatInit(float dmg, float size, float speed, float keep) override;
    void OnTriggerEnter(Collider& other) override;
    int Bounce() const { return bounce; }

protected:
    void whenFixedInit() override;
    void onTriggerEnemy(GameObject& go, bool knock);
    void destroyChk();
    Routine flight();

    int bounce = 0;
};

} // namespace pellora
