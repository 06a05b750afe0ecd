// BaseProjControl: the base of the snowman's pooled shots (straight projectiles and arcing shells).
//
// playerSkillManager makes one from its template on first need and calls fixedInit once; the
// firing sequence then always places the shot at its launch point, aims it with setTarget and
// starts it with repeatInit, which marks it in use. A shot is released by its own rules (a hit,
// an obstacle, its lifetime, its area finishing) through Destroy, which hides it and clears its
// turn; its routines stop with the hiding. Flights wait while the run is paused, so onPause has
// nothing to freeze here.
#pragma once

#include "foundation/Enums.h"
#include "foundation/poolingObject.h"
#include "platform/Math.h"

namespace pellora {

class IGameScene;
class PlayerCtrl;

class BaseProjControl : public poolingObject {
public:
    // Template property: which skill this object serves; never changed by code.
    SkillKeyList skillType = SkillKeyList::snowball;
    // The skill's level, given only to the hammer (its bounce budget).
    int skillLvl = 0;

    SkillKeyList getSkillType() const { return skillType; }

    // Stores the run and the snowman that fires it; called once, when the pool makes the object.
    void fixedInit(IGameScene& gs, PlayerCtrl* owner);
    // Turns the object so that its local up axis points at `target`, plus `addAngle` degrees
    // clockwise (a uniform draw in [-addAngle, addAngle] when `rand`).
    virtual void setTarget(Vector3 target, float addAngle, bool rand);
    // Starts a shot; the base does nothing.
    virtual void repeatInit(float dmg, float size, float speed, float keep);
    void Destroy() override;
    void onPause(bool bl) override;

protected:
    virtual void whenFixedInit() = 0;
    // True while the run is not paused (what every flight waits for).
    bool running() const;
    void playShotSound() const;

    float dmg = 0;
    float speed = 4;
    float keep = 0;
    PlayerCtrl* player = nullptr;
    IGameScene* gs = nullptr;
};

} // namespace pellora
