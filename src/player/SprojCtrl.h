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
// most skillLvl bounces). A hammer's next enemy is the nearest one beyond 0.5 that this throw has
// not hit yet, and it passes through those it has: the nearest enemy is otherwise most often the
// one just left behind, and the hammer would swing back and forth between two.
#pragma once

#include "player/BaseProjControl.h"

#include <optional>
#include <vector>

namespace pellora {

class Collider;
class GameObject;
class IDamage;

class SprojCtrl : public BaseProjControl {
public:
    // Its child sprite object, shown when a shot starts (set by the template).
    GameObject* sprite = nullptr;

    void repeatInit(float dmg, float size, float speed, float keep) override;
    void OnTriggerEnter(Collider& other) override;
    // Room kept for a hammer's hits (its level, at most 6, plus one).
    static constexpr std::size_t maxHammerHits = 8;

protected:
    void whenFixedInit() override;
    void onTriggerEnemy(GameObject& go, bool knock);
    void destroyChk();
    // The nearest enemy farther than 0.5 that this throw has not hit (bosses only within 5).
    std::optional<Vector3> nextForHammer(Vector3 from) const;
    Routine flight();

    int bounce = 0;
    // What this throw of a hammer has hit.
    std::vector<IDamage*> struck;
};

} // namespace pellora
