// bossScareCrowCtrl: two-way facing, the lobbed fire shots and the fire jump.
#include "enemies/bossScareCrowCtrl.h"

#include "enemies/EnSkillControl.h"
#include "enemies/EnemyProjManager.h"
#include "platform/GameObject.h"
#include "platform/Random.h"

namespace pellora {

// Drives a boss whose two skills differ only in what their "attack" event does. whenStat clears
// skill_finished as a skill begins, skillRoutine waits on it, and whenAnimationEvent sets it on
// "endMotion". The fire shots run in a coroutine of their own, while the fire jump places its area
// in a single call.
void bossScareCrowCtrl::otherWhenFixInit() {
    skeletonBossControl::otherWhenFixInit();
    if (body) scale = {body->localScale().x, body->localScale().y};
}

void bossScareCrowCtrl::otherWhenRepeatInit() {
    skeletonBossControl::otherWhenRepeatInit();
    skill_finished = false;
    switchStat(stat::Idle);
    SetAnimation("idle", true, 1);
}

void bossScareCrowCtrl::whenStat(stat s) {
    if (s == stat::skill0 || s == stat::skill1) skill_finished = false;
}

Routine bossScareCrowCtrl::skillRoutine(stat) {
    co_await WaitUntil{[this] { return skill_finished; }};
}

void bossScareCrowCtrl::whenAnimationEvent(std::string_view name) {
    if (stats != stat::skill0 && stats != stat::skill1) return;
    if (name == "endMotion") {
        skill_finished = true;
        switchStat(stat::Trace);
    } else if (name == "attack") {
        if (stats == stat::skill1)
            fireJump();
        else
            StartCoroutine(fireShots());
    }
}

Vector3 bossScareCrowCtrl::footPos() const {
    return foot ? foot->position() : transform().position();
}

// Nothing here checks skill_finished, so once started the volley runs through all seven tries even
// if the skill ends first. From the first shot to the last takes about 0.6 seconds.
Routine bossScareCrowCtrl::fireShots() {
    if (!enProjMng) co_return;
    for (int i = 0; i < fireShotCnt; ++i) {
        if (EnSkillControl* shot = enProjMng->makeEnProj(EnShot::scarecrow_shot, Skill0())) {
            shot->transform().setPosition(footPos());
            shot->operation(transform().position() + Vector3{Random::insideUnitCircle() * fireShotRadius}, 0);
        }
        co_await waitPlay(fireShotGap);
    }
}

void bossScareCrowCtrl::fireJump() {
    if (!enProjMng) return;
    EnSkillControl* area = enProjMng->makeEnProj(EnShot::scare_fire, Skill1());
    if (!area) return;
    area->transform().setPosition(footPos());
    area->operation(0);
}

void bossScareCrowCtrl::setDetailAnimation() {
    const Vector3 d = dirVector();
    dir_ = d.y > 0 ? dir::back : dir::front;
    // The mirror is built from the stored scale, not the current one, so repeated calls do not
    // flip the body back. With a scale of 0.5 the front view gets x = -0.5 and the back view 0.5.
    if (body) body->setLocalScale({dir_ == dir::front ? -scale.x : scale.x, scale.y, 1});
    if (facingOrStatChanged()) playByState("fireAttack", 0.75f, "jumpAttack", 1);
}

} // namespace pellora
