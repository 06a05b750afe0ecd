// The templates of the five bosses ("prefabs/enemy/boss/<kind>"), registered with the enemy
// templates (registerEnemyTemplates).
#pragma once

namespace pellora {

// Registers the boss templates with Resources; calling it again replaces them.
void registerBossTemplates();

} // namespace pellora
