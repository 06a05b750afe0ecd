// playerSkillManager: the pool of the snowman's skill objects, one per run on the enemy manager's
// object. Shots (BaseProjControl), appearing objects (SsuddenAppearCtrl) and hail stones (hailSkill)
// are made from the skill catalog's templates (DataManager::ShotFabs) on first need, placed under
// this object and kept for the whole run: a request takes the first free object of the asked kind
// and makes a new one only when none is free, so the lists only grow and no object is made per shot
// once the pool holds enough. Shots and appearing objects join the run's pause list when they are
// made (a stone has nothing to freeze: its fall waits for the run itself), and the player frees them
// all at death (onClear).
#pragma once

#include "foundation/Enums.h"
#include "foundation/Pool.h"
#include "platform/Component.h"

#include <vector>

namespace pellora {

class BaseProjControl;
class IGameScene;
class PlayerCtrl;
class SsuddenAppearCtrl;
class hailSkill;

class playerSkillManager : public Behaviour {
public:
    // `owner` is the snowman that fires what this pool makes.
    void Init(IGameScene& gs, PlayerCtrl& owner);
    // A free shot of kind `sk`, made when none is free; not yet in use (its repeatInit marks it).
    // Nothing (and logged) for an ability key or a kind without a template.
    BaseProjControl* getPrej(SkillKeyList sk);
    // A free appearing object of kind `sk` (thunder, icewall), marked in use; made when none is.
    SsuddenAppearCtrl* getSudden(SkillKeyList sk);
    // A free hail stone, marked in use; made when none is.
    hailSkill* getHail();
    // Releases every pooled skill object.
    void onClear();

    const std::vector<BaseProjControl*>& ShotSkillList() const { return shotSkillList.items(); }
    const std::vector<SsuddenAppearCtrl*>& IcewallList() const { return suddenList.items(); }
    const std::vector<hailSkill*>& HailList() const { return hailList.items(); }

private:
    IGameScene* gs = nullptr;
    PlayerCtrl* owner = nullptr;
    Pool<BaseProjControl> shotSkillList;
    Pool<SsuddenAppearCtrl> suddenList;
    Pool<hailSkill> hailList;
};

} // namespace pellora
