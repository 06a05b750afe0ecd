// MobWeapon: a contact hit-box carried by a boss (a swung arm, a charge). Its circular triggers
// hurt the snowman at the start of every contact while they are shown. The triggers sit on this
// object or under it; with a Rigidbody on this object their contacts all arrive here.
#pragma once

#include "platform/Component.h"

#include <vector>

namespace pellora {

class CircleCollider;
class ISnowman;

class MobWeapon : public Behaviour {
public:
    std::vector<CircleCollider*> col; // template references

    // The victim and the damage of one contact.
    void setting(ISnowman& player, float dmg);
    // Shows (hides) every trigger.
    void active(bool act);

    void OnTriggerEnter(Collider& other) override;
    float Dmg() const { return dmg; }

private:
    ISnowman* player = nullptr;
    float dmg = 0;
};

} // namespace pellora
