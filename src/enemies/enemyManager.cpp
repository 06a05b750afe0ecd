// enemyManager: seams of the spawner and registry that the run already calls.
#include "enemies/enemyManager.h"

namespace pellora {

void enemyManager::Init(GameScene& g) { gs = &g; }

// Seam: the spawn routine (waves, placement ahead of the stick, reuse, per-kind cap).
void enemyManager::startMakeEnemy() {}

// Seam: the damage broadcast over every living monster.
void enemyManager::enemyDamaged(float) {}

// Seam: the freeze broadcast over every living monster.
void enemyManager::enemyFrozen(float) {}

// Seam: releases every monster and boss in use.
void enemyManager::allDestroy() {}

// Seam: boss creation and reuse from the boss catalog.
bossControl* enemyManager::makeBoss(Boss, LandObject&, Transform&) { return nullptr; }

} // namespace pellora
