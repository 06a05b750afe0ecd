// EnemyProjManager: pooling of the enemy shots.
#include "enemies/EnemyProjManager.h"

#include "enemies/EnSkillControl.h"
#include "foundation/DataManager.h"
#include "foundation/EnumHelper.h"
#include "foundation/IGameScene.h"
#include "foundation/PauseRegistry.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Resources.h"

#include <string>

namespace pellora {

// Supplies shots by reusing a free one of the kind or building a new one. Init has to run before
// the first request, because new shots need the run for their own set-up. Either way the caller
// receives a reset shot with its damage set, still to be placed and launched.
void EnemyProjManager::Init(IGameScene& g) {
    gs = &g;
    enProjList.clear();
}

EnSkillControl* EnemyProjManager::makeEnProj(EnShot type, float dmg) {
    if (EnSkillControl* shot =
            enProjList.firstFree([type](const EnSkillControl& s) { return s.getType() == type; })) {
        shot->recycleInit();
        shot->setDamage(dmg);
        return shot;
    }
    if (!gs) return nullptr;
    const auto& catalog = DataManager::EnProjFabs();
    const auto it = catalog.find(type);
    // The catalog has priority; a kind it lacks is loaded by a path ending in the kind's name.
    GameObject* made =
        it != catalog.end()
            ? it->second.Instantiate(&gameObject())
            : Resources::Instantiate(
                  "prefabs/skill/enemySkill/" + std::string(EnumHelper::EnumToString(type)), &gameObject());
    EnSkillControl* shot = made ? made->GetComponent<EnSkillControl>() : nullptr;
    if (!shot) {
        Log::error("EnemyProjManager: no shot template for {}", EnumHelper::EnumToString(type));
        // An object without the shot component would otherwise stay behind as a child.
        if (made) GameObject::Destroy(made);
        return nullptr;
    }
    enProjList.keep(shot);
    // Done only at creation; a reused shot is not added again.
    gs->Pausables().add(*shot);
    shot->Init(*gs);
    shot->setDamage(dmg);
    return shot;
}

} // namespace pellora
