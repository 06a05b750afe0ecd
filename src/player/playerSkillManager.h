// playerSkillManager: the pool of the snowman's skill objects (projectiles, shells, hail stones).
// The run initialises it at start, the player pauses it with the run and clears it at death; the
// pools themselves are filled in with the player projectiles.
#pragma once

#include "platform/Component.h"

namespace pellora {

class GameScene;

class playerSkillManager : public Behaviour {
public:
    void Init(GameScene& gs);
    // Pauses (resumes) every pooled skill object.
    void onPause(bool bl);
    // Releases every pooled skill object and hail stone.
    void onClear();

private:
    GameScene* gs = nullptr;
};

} // namespace pellora
