// EnSkillControl: the abstract base of every enemy shot and area (straight, lobbed, rings of fire).
//
// Shots are pooled by EnemyProjManager for the whole run: made on first demand (Init), reused in
// list order (recycleInit) and hidden when their flight, arc or area ends (Destroy, which also
// turns the object upright again). The shooter places the object, gives it its damage and then
// launches it at a point or at a bearing; every flight waits while the run is paused.
#pragma once

#include "foundation/Enums.h"
#include "foundation/poolingObject.h"
#include "platform/Math.h"

namespace pellora {

class Animator;
class IGameScene;
class ISnowman;

class EnSkillControl : public poolingObject {
public:
    // Template properties.
    EnShot shotType = EnShot::fireball;
    bool lookRotate = false; // the shot turns to face its course

    // Once, at creation: the run, the speed from the table, then the first launch's set-up.
    void Init(IGameScene& gs);
    // At reuse.
    void recycleInit();
    void setDamage(float d) { dmg = d; }

    // Launch at a point, spread by up to `addAngle` degrees either way.
    virtual void operation(Vector3 target, float addAngle) = 0;
    // Launch at a bearing (degrees clockwise from up), or start in place.
    virtual void operation(float addAngle) = 0;

    void Destroy() override;
    void onPause(bool bl) override;

    EnShot getType() const { return shotType; }
    float Dmg() const { return dmg; }
    float Speed() const { return speed; }

protected:
    virtual void whenInit() = 0;
    virtual void whenRecycleInit() = 0;
    virtual void setTarget(Vector3 target, float addAngle) = 0;
    // The animator, looked up on first use; may be absent.
    Animator* Ani();
    // The table's speed of this kind (1 when the table is not loaded).
    float tableSpeed() const { return tableSpeed_; }
    // Waits for the next unpaused frame.
    WaitUntil nextStep() const;

    float dmg = 0;
    float speed = 0;
    bool targeting = false;
    IGameScene* gs = nullptr;
    ISnowman* player = nullptr;

private:
    Animator* ani = nullptr;
    bool aniLooked = false;
    float tableSpeed_ = 1;
};

} // namespace pellora
