// ScurvedPorjCtrl: an arcing shell (snowbomb, poison, blackhole, mine, present). It is not turned
// by aiming: setTarget keeps the landing point `direct` and `dest`, half the distance to it. The
// shell slides along the ground line from its launch point to `direct` while its sprite `bomb`
// rises and falls on a half circle of radius `dest`, so every flight lasts dest / speed seconds
// and peaks at height dest; above height 1 the sprite draws over the field's tall objects (order
// 11), else at 8. The snowbomb hops once more (0.5 s, height 0.25, half a unit on), mines and
// presents spin. On landing the sprite and its shadow hide and the area effect `eff` starts; the
// effect's end releases the shell. Flights wait while the run is paused; onPause freezes the
// area's animation.
#pragma once

#include "player/BaseProjControl.h"

namespace pellora {

class GameObject;
class SpriteRenderer;
class secondEffCtrl;

class ScurvedPorjCtrl : public BaseProjControl {
public:
    static constexpr int highOrder = 11;
    static constexpr int lowOrder = 8;

    // Set by the template.
    GameObject* bomb = nullptr;
    SpriteRenderer* bombSp = nullptr;
    secondEffCtrl* eff = nullptr;
    GameObject* shadow = nullptr;

    void setTarget(Vector3 target, float addAngle, bool rand) override;
    void repeatInit(float dmg, float size, float speed, float keep) override;
    void onPause(bool bl) override;

    float Dest() const { return dest; }

protected:
    void whenFixedInit() override;

private:
    // One hop from the current position to `to`; `changeOrder` lets the height pick the order.
    Routine hop(Vector3 to, float rate, float radius, bool spin, bool changeOrder);
    Routine oneArc(bool spin);
    Routine twoHopArc();
    void bombExplored();

    Vector3 direct{};
    float dest = 0;
};

} // namespace pellora
