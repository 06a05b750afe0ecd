// bombEffBase: the base of an area effect a shell leaves where it lands. It holds the damage and
// duration the shell hands over and `del`, the shell's release, which runs when the effect ends.
// Its animator is frozen by the run's pause through onPause; its routines count unpaused time.
#pragma once

#include "foundation/Enums.h"
#include "platform/Component.h"

#include <functional>

namespace pellora {

class Animator;
class IGameScene;
class PlayerCtrl;

class bombEffBase : public Behaviour {
public:
    // Template properties: which skill this area serves and its animator.
    SkillKeyList type = SkillKeyList::snowbomb;
    Animator* ani = nullptr;

    SkillKeyList getSkillType() const { return type; }
    Animator* Ani() const { return ani; }

    // Stores the run and the snowman whose shell left the area.
    void setting(IGameScene& gs, PlayerCtrl* owner);
    // Stores the values, shows the effect and starts it (prevInit).
    void Init(float dmg, float keep, std::function<void()> del);
    void onPause(bool bl);

protected:
    virtual void prevInit() = 0;
    bool running() const;
    // Waits `seconds` of unpaused frames.
    Routine waitRun(float seconds);

    float dmg = 0;
    float keep = 0;
    std::function<void()> del;
    IGameScene* gs = nullptr;
    PlayerCtrl* player = nullptr;
};

} // namespace pellora
