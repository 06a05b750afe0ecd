// The templates of the snowman's skill objects in the skill catalog (DataManager::ShotFabs):
// straight projectiles, the snowball with its five looks, the five shells with their areas, the
// thunder strike and the ice wall.
#pragma once

namespace pellora {

// Registers them with Resources under "prefabs/skill/playerSkill/<key>"; calling it again
// replaces them.
void registerPlayerShotTemplates();

} // namespace pellora
