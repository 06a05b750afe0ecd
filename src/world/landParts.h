// The active parts of a piece of land: the ruin's trap (baseRuinTrap), the seasonal dressing
// (seasonlyBase) and the swamp (environmentObject). A land template places them and LandObject
// drives them: first use (fixedInit / FixedInit / Init), every use (repeatInit / setSeason), and
// for a trap `operate` each time the ruin's pocket is shown.
#pragma once

#include "foundation/Enums.h"
#include "foundation/poolingObject.h"
#include "platform/Component.h"

namespace pellora {

class BuffEffect;
class Collider;
class IGameScene;
class ISnowman;

class baseRuinTrap : public poolingObject {
public:
    // True while the snowman is within reach of the ruin; the land's trap watch sets it.
    bool onTrap = false;

    // First use of the ruin: the run's references, the trap's own set-up, then a first reset.
    void fixedInit(IGameScene& gs);
    // Every use of the ruin: off, with the damage of the current day.
    void repeatInit();
    // The ruin's pocket was shown: the trap's routine starts (hiding the pocket stops it).
    virtual void operate() = 0;
    // A blade or spike of this trap touched the snowman.
    virtual void touched(ISnowman& player);

    float Att() const { return Att_; }
    float baseAtt() const { return att; }

    void Destroy() override {}
    void onPause(bool) override {}

protected:
    virtual void whenFixedInit() = 0;
    virtual void whenRepeatInit() = 0;
    // Att = att x 1.2^day.
    void scaleByDay();
    // Waits for a frame where the run is not paused and the snowman is within reach.
    WaitUntil armed() const;

    IGameScene* gs = nullptr;
    ISnowman* player = nullptr;
    float att = 0;
    float Att_ = 0;
};

// Forwards a touch of the snowman on a blade or spike to the trap it belongs to.
class trapTouch : public Behaviour {
public:
    void OnTriggerEnter(Collider& other) override;
};

class seasonlyBase : public Behaviour {
public:
    // Once, at the land's first use.
    virtual void FixedInit(IGameScene& gs) = 0;
    // Every use of the land, with the season of that moment; the look stays until the next use.
    virtual void setSeason(season s) = 0;
    season Season() const { return current; }

protected:
    season current = season::winter;
};

// A swamp: slows the snowman to 0.8 of its speed while it wades through.
class environmentObject : public Behaviour {
public:
    static constexpr float slowFactor = 0.8f;

    void Init(IGameScene& gs);
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    void OnDisable() override;
    // The slow this swamp lays on the snowman now, or nullptr.
    BuffEffect* Bff() const { return bff; }

private:
    IGameScene* gs = nullptr;
    ISnowman* player = nullptr;
    BuffEffect* bff = nullptr;
};

} // namespace pellora
