// MobShooter: a monster that follows the snowman to 2.5 units and shoots enemy projectiles at it
// every `pspeed` seconds. A lobbing shooter (isCurved) fires only within 5 units. Freezing stops
// its feet, not its shots. On contact it hurts by the table's raw `patt`, not grown by the day.
#pragma once

#include "enemies/MobControl.h"

#include <vector>

namespace pellora {

class EnSkillControl;

class MobShooter : public MobControl {
public:
    static constexpr float keepAway = 2.5f;
    static constexpr float curvedRange = 5.0f;

    // Template properties: the muzzle points (the first is used), lobbing, the shot kind.
    std::vector<Transform*> shotPos;
    bool isCurved = false;
    EnShot shotType = EnShot::fireball;

    float ShootTime() const { return shootTime; }
    EnSkillControl* LastShot() const { return esc; }

protected:
    Routine lifeCycle() override;
    void contact(Collider& other) override;
    void otherWhenFixInit() override;
    void otherWhenRepeatInit() override {}
    void otherWhenDie() override {}

private:
    void chkShoot();

    float shootTime = 0;
    EnSkillControl* esc = nullptr;
};

} // namespace pellora
