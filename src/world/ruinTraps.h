// The three ruin traps. Each runs one routine, started by `operate` when its ruin's pocket is shown
// and stopped when the pocket hides; the routine moves only in frames where the run is not paused
// and the snowman is within reach of the ruin (`onTrap`).
//   axRuinTrap    two axes turning in opposite senses; a blade that touches the snowman hits it
//                 and throws it off.
//   shotRuinTrap  crystals that fire lightning bolts at the snowman, 25 a charge, then recharge;
//                 their colour shows the charge (red full, yellow half, white empty).
//   spikeRuinTrap spikes that burst out of the ground at random cells around the centre every
//                 0.8 s; a spike throws the snowman towards the spike-free centre.
#pragma once

#include "foundation/Enums.h"
#include "platform/Math.h"
#include "world/landParts.h"

#include <vector>

namespace pellora {

class Animator;
class SpriteRenderer;
class Transform;

class axRuinTrap : public baseRuinTrap {
public:
    static constexpr float baseDamage = 8.f;
    static constexpr float knockPower = 0.1f;
    static constexpr float knockTime = 0.2f;

    // Template references: the two turning parts.
    Transform* axis[2] = {nullptr, nullptr};
    float outAngle = 1.f;
    float inAngle = -1.5f;
    float spd = 1.f;

    void operate() override;
    void touched(ISnowman& player) override;
    // Degrees per frame of the outer axe now.
    float Speed() const { return speed; }

protected:
    void whenFixedInit() override;
    void whenRepeatInit() override;

private:
    Routine roll();
    float speed = 0;
};

class shotRuinTrap : public baseRuinTrap {
public:
    static constexpr float bolt = 0.04f; // charge spent per bolt: 25 bolts a charge

    struct charger {
        bool onCharger = true;
        bool isCharge = false; // recharging
        float chargeMount = 1; // 1 = full
        float shotTerm = 0.05f;
        float chkTerm = 0;
        SpriteRenderer* render = nullptr;
        Transform* pos = nullptr;

        Color chargingColor() const;
    };

    // Template references: the muzzles, each under its crystal's sprite.
    std::vector<Transform*> shotPos;

    void operate() override;
    void Destroy() override;
    const std::vector<charger>& Chargers() const { return chargers; }
    // Bolts fired since the ruin's first use.
    int Shots() const { return shots; }

protected:
    void whenFixedInit() override;
    void whenRepeatInit() override;

private:
    Routine fire();
    void visit(charger& c, float dt);
    std::vector<charger> chargers;
    int shots = 0;
};

class spikeRuinTrap : public baseRuinTrap {
public:
    static constexpr float baseDamage = 15.f;
    static constexpr float cellSize = 0.6f;
    static constexpr float term = 0.8f;
    static constexpr int cellRange = 10; // cells -10..10 on each axis
    static constexpr float knockPower = 0.1f;
    static constexpr float knockTime = 0.2f;

    struct pair {
        float originX = 0;
        float originY = 0;
        int x = -10;
        int y = -10;
        bool operator==(const pair& o) const { return x == o.x && y == o.y; }
    };

    // Template references: the spike objects, each with an Animator of the triggers "idle" and "spike".
    std::vector<GameObject*> spikes;

    void operate() override;
    void touched(ISnowman& player) override;
    void onPause(bool bl) override;
    const std::vector<pair>& Cells() const { return pos; }
    // Draws a fresh cell for every spike and moves the spikes there.
    void burst();

protected:
    void whenFixedInit() override;
    void whenRepeatInit() override;

private:
    Routine spike();
    std::vector<pair> pos;
    std::vector<Vector3> originPos;
    int trapCnt = 0;
    // Out of the ground since the last burst; sunk spikes hurt nobody.
    bool out = false;
};

} // namespace pellora
