// EnemyProjManager: the pool and factory of enemy shots and areas. The run initialises it first
// of all its managers; the shot kinds and their pooling are filled in with the enemy shots.
#pragma once

#include "platform/Component.h"

namespace pellora {

class GameScene;

class EnemyProjManager : public Behaviour {
public:
    void Init(GameScene& gs);

private:
    GameScene* gs = nullptr;
};

} // namespace pellora
