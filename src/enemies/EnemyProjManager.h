// EnemyProjManager: the pool and factory of enemy shots and areas.
//
// The run initialises it first of all its managers. makeEnProj hands out the first free shot of
// the asked kind or makes one from the kind's template under this object; the pool has no cap and
// only grows. The shooter places the shot and launches it.
#pragma once

#include "foundation/Enums.h"
#include "foundation/Pool.h"
#include "platform/Component.h"

#include <vector>

namespace pellora {

class EnSkillControl;
class IGameScene;

class EnemyProjManager : public Behaviour {
public:
    void Init(IGameScene& gs);
    // A free or new shot of kind `type` carrying `dmg`; nullptr (logged) without a template.
    EnSkillControl* makeEnProj(EnShot type, float dmg);
    const std::vector<EnSkillControl*>& EnProjList() const { return enProjList.items(); }

private:
    IGameScene* gs = nullptr;
    Pool<EnSkillControl> enProjList;
};

} // namespace pellora
