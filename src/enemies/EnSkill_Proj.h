// EnSkill_Proj: a straight enemy shot. It flies `lifeTime` / table speed seconds at the kind's
// speed, so every straight shot covers the same distance (lifeTime x defaultProjSpeed) however
// fast it is. Shots that turn to face their course (lookRotate) are launched at a point or a
// bearing; the others take the given vector as their direction. The owl's feather curls 1.5
// degrees counter-clockwise a frame and shrinks over its 6 s flight.
#pragma once

#include "enemies/EnSkillControl.h"

namespace pellora {

class Collider;

class EnSkill_Proj : public EnSkillControl {
public:
    static constexpr float owlLife = 6;
    static constexpr float owlCurl = 1.5f;

    bool triggDestroy = true; // template property: the shot ends when it hits the snowman

    void operation(Vector3 target, float addAngle) override;
    void operation(float addAngle) override;
    void OnTriggerEnter(Collider& other) override;

    float LifeTime() const { return lifeTime; }
    Vector3 Target() const { return target; }

protected:
    void whenInit() override;
    void whenRecycleInit() override;
    void setTarget(Vector3 target, float addAngle) override;

private:
    Routine flight();

    float lifeTime = 2.5f;
    float lifeRate = 1;
    Vector3 target{};
    Vector3 baseScale{1, 1, 1};
};

} // namespace pellora
