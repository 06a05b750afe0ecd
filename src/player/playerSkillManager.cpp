// playerSkillManager: the run's hooks into the pool of skill objects.
#include "player/playerSkillManager.h"

namespace pellora {

// Seam: the pools are made empty here once the projectile kinds exist.
void playerSkillManager::Init(GameScene& g) {
    gs = &g;
}

// Seam: forwards the pause to every pooled skill object.
void playerSkillManager::onPause(bool) {}

// Seam: releases every pooled skill object and hail stone.
void playerSkillManager::onClear() {}

} // namespace pellora
