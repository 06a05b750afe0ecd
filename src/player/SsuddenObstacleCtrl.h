// SsuddenObstacleCtrl: the ice wall. Raised behind the snowman with the skill's attack as its hit
// points and the skill's size as its scale, it stands 3 s (plain time: it also wears off while the
// run is paused) as a solid that mobs run into. Each mob that collides with it dies at once and
// wears the wall down by the mob's attack; below zero the wall breaks.
#pragma once

#include "player/SsuddenAppearCtrl.h"

namespace pellora {

class Collider;

class SsuddenObstacleCtrl : public SsuddenAppearCtrl {
public:
    static constexpr float lifetime = 3.0f;

    void Init(const skill& state) override;
    void OnCollisionEnter(Collider& other) override;
    float Hp() const { return hp; }

private:
    void getDamaged(float dmg);
    Routine life();

    float hp = 0;
};

} // namespace pellora
