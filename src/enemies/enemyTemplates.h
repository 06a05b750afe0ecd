// The templates of the enemies' pooled objects: the 13 monsters ("prefabs/enemy/mop/<kind>"), the
// 11 enemy shots ("prefabs/skill/enemySkill/<kind>"), the five bosses (bossTemplates.h) and the
// butterfly's poison cloud, which the butterfly's own template places under itself.
#pragma once

#include "foundation/Enums.h"

namespace pellora {

class GameObject;

// Registers the monster, shot and boss templates with Resources; calling it again replaces them.
void registerEnemyTemplates();

// The behaviour, shot and lobbing of each monster kind, as its template builds it.
enum class MobBehaviour { explosion, onlyFollow, shooter };
struct MobKindTraits {
    MobBehaviour behaviour;
    EnShot shot;  // shooters only
    bool curved;  // shooters only
    float radius; // body radius in world units
};
const MobKindTraits& mobKindTraits(Mob kind);

// A poison cloud of `radius` units under `parent`; its owner calls EnPoisonAreaCtrl::Init.
GameObject* makePoisonArea(GameObject* parent, float radius);

} // namespace pellora
