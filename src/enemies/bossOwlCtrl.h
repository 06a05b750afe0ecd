// bossOwlCtrl: the winter boss. A round snowy owl that faces four ways (its side view drawn facing
// left, mirrored for the right). Skill 0 beats its wings and, on the rig's "attack" event, throws
// four curling feathers up, right, down and left; skill 1 is a charge ("stomp") in the direction
// of the snowman at the moment it began, which a sidestep escapes: the owl runs at 1.75 times its
// speed until "stompEnd" and the skill ends on "endMotion". Its talon hit-boxes hurt with the
// charge's damage while the charge runs.
#pragma once

#include "enemies/skeletonBossControl.h"

#include <array>
#include <vector>

namespace pellora {

class MobWeapon;

class bossOwlCtrl : public skeletonBossControl {
public:
    static constexpr int skillA_fireCount = 4;
    static constexpr float chargeSpeed = 1.75f;

    // Template references.
    Transform* body = nullptr;
    std::array<GameObject*, 2> shadows{}; // 0 front and back, 1 side
    Transform* skillA = nullptr;
    std::vector<MobWeapon*> skillBWeapon;

    void whenAnimationEvent(std::string_view name) override;

    Vector3 SkillB_Dir() const { return skillB_Dir; }
    bool Bmove() const { return bMove; }

protected:
    Routine skillRoutine(stat s) override;
    void setDetailAnimation() override;
    void whenStat(stat s) override;
    void otherWhenFixInit() override;
    void otherWhenRepeatInit() override;

private:
    void wingAttack();
    void weaponsOn(bool on);

    Vector3 skillB_Dir{0, -1, 0};
    bool bMove = false;
    bool skill_finished = false;
    float scale = 1;
};

} // namespace pellora
