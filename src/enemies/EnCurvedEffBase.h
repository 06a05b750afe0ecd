// EnCurvedEffBase: the abstract base of what a lobbed shot leaves where it lands (a banana peel,
// a mine, a patch of fire). The lobbed shot starts it with its damage, how long it stays and what
// to do when it ends (return the shot to the pool); prevInit sets it up by its kind.
#pragma once

#include "foundation/Enums.h"
#include "platform/Component.h"

#include <functional>

namespace pellora {

class Animator;
class IGameScene;

class EnCurvedEffBase : public Behaviour {
public:
    EnShot type = EnShot::banana; // template property

    // The run, once, from the lobbed shot.
    void setting(IGameScene& gs);
    // Shows the effect and starts it.
    void Init(float dmg, float keep, std::function<void()> del);
    void onPause(bool bl);

    float Dmg() const { return dmg; }
    float Keep() const { return keep; }

protected:
    virtual void prevInit() = 0;
    // Hides the effect and runs `del`.
    void end();
    Animator* Ani();

    float dmg = 0;
    float keep = 0;
    std::function<void()> del;
    IGameScene* gs = nullptr;

private:
    Animator* ani = nullptr;
    bool aniLooked = false;
};

} // namespace pellora
