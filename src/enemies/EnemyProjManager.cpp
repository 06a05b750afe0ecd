// EnemyProjManager: the run's hook into the enemy-shot pool.
#include "enemies/EnemyProjManager.h"

namespace pellora {

// Seam: the shot pools are made empty here once the shot kinds exist.
void EnemyProjManager::Init(GameScene& g) {
    gs = &g;
}

} // namespace pellora
