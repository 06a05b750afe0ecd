// shield: the snowman's ice shield, one per snowman, hidden until raised. While it is up (`IsUse`)
// every hit the snowman takes goes to it whole, before defence: the shield loses the hit's damage
// and shows it as a shield number; when its hit points reach zero it breaks, runs `dest` (the skill
// counts its cool-down from the break) and hides. What a breaking hit carries beyond the shield's
// hit points is lost, not passed on. The snowman's death removes it (Destroy).
#pragma once

#include "platform/Component.h"

#include <functional>

namespace pellora {

class IGameScene;

class shield : public Behaviour {
public:
    void FixedInit(IGameScene& gs);
    // Raises the shield with `hp` hit points; `dest` runs when it breaks.
    void repeatInit(float hp, std::function<void()> dest);
    // Takes a hit of `dmg` on the shield's hit points.
    void getDamage(float dmg);
    void Destroy();
    bool IsUse() const { return isUse; }
    float Hp() const { return hp; }

private:
    IGameScene* gs = nullptr;
    bool isUse = false;
    float hp = 0;
    std::function<void()> dest;
};

} // namespace pellora
