// SsuddenAppearCtrl: the base of the snowman's objects that appear at a spot instead of flying:
// the thunder strike and the ice wall. playerSkillManager hands one out marked in use (select)
// and the firing sequence places it and calls Init with the skill's record. Its animator is frozen
// by the run's pause; Destroy frees and hides it.
#pragma once

#include "foundation/Enums.h"
#include "foundation/poolingObject.h"

namespace pellora {

class Animator;
class IGameScene;
class skill;

class SsuddenAppearCtrl : public poolingObject {
public:
    // Template properties.
    Animator* ani = nullptr;
    SkillKeyList skillType = SkillKeyList::thunder;

    SkillKeyList getSkillType() const { return skillType; }
    void setting(IGameScene& gs);
    void select() { isUse = true; }
    virtual void Init(const skill& state) = 0;
    void onPause(bool bl) override;
    void Destroy() override;

protected:
    IGameScene* gs = nullptr;
};

} // namespace pellora
