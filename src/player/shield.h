// shield: the snowman's ice shield. While it is up (`IsUse`) every hit goes to it whole. Its hit
// points, breaking and look come with the special skills; until then it is never up.
#pragma once

#include "platform/Component.h"

#include <functional>

namespace pellora {

class IGameScene;

class shield : public Behaviour {
public:
    void FixedInit(IGameScene& gs);
    void repeatInit(float hp, std::function<void()> dest);
    void getDamage(float dmg);
    void Destroy();
    bool IsUse() const { return isUse; }

private:
    IGameScene* gs = nullptr;
    bool isUse = false;
};

} // namespace pellora
