// The parts of a piece of land that the obstacle and dressing issue fills: the ruin's trap
// (baseRuinTrap), the seasonal objects (seasonlyBase) and the scenery objects (environmentObject).
// A land template places them and LandObject drives them; their behaviour (arming, knock-back,
// seasonal looks, breaking) is built with the obstacles.
#pragma once

#include "foundation/Enums.h"
#include "platform/Component.h"

namespace pellora {

class IGameScene;

class baseRuinTrap : public Behaviour {
public:
    // True while the snowman is within reach of the ruin; the land's trap watch sets it.
    bool onTrap = false;
    virtual void fixedInit(IGameScene& gs);
    virtual void repeatInit();
    // The ruin came into view.
    virtual void operate();

protected:
    IGameScene* gs = nullptr;
};

class seasonlyBase : public Behaviour {
public:
    virtual void FixedInit(IGameScene& gs);
    virtual void setSeason(season s);
    season Season() const { return current; }

protected:
    IGameScene* gs = nullptr;
    season current = season::winter;
};

class environmentObject : public Behaviour {
public:
    virtual void Init(IGameScene& gs);

protected:
    IGameScene* gs = nullptr;
};

} // namespace pellora
