// bossOwlCtrl: four-way facing, the feathers and the charge.
#include "enemies/bossOwlCtrl.h"

#include "enemies/EnSkillControl.h"
#include "enemies/EnemyProjManager.h"
#include "enemies/MobWeapon.h"
#include "foundation/ISnowman.h"
#include "platform/GameObject.h"
#include "platform/Time.h"

namespace pellora {

// Drives a boss whose skills are timed by animation events. whenStat prepares a skill by clearing
// skill_finished and, for the charge, fixing its direction; skillRoutine then waits or moves the
// owl until whenAnimationEvent sets that flag. bMove and the talon weapons are switched together,
// so the hit-boxes are on while the owl runs.
void bossOwlCtrl::otherWhenFixInit() {
    skeletonBossControl::otherWhenFixInit();
    if (body) scale = body->localScale().y;
}

void bossOwlCtrl::otherWhenRepeatInit() {
    skeletonBossControl::otherWhenRepeatInit();
    bMove = false;
    skill_finished = false;
    for (MobWeapon* w : skillBWeapon)
        if (w && player) w->setting(*player, Skill1());
    weaponsOn(false);
    switchStat(stat::Idle);
    SetAnimation("idle", true, 1);
}

void bossOwlCtrl::whenStat(stat s) {
    if (s == stat::skill1) {
        skill_finished = false;
        const Vector3 d = player ? player->position() - transform().position() : Vector3{};
        // The direction is fixed here and not updated during the charge: a snowman at (3, 4) from
        // the owl gives (0.6, 0.8). A missing snowman, or one on the same spot, has no direction,
        // so the charge goes straight down.
        skillB_Dir = d.magnitude() > 1e-5f ? d.normalized() : Vector3{0, -1, 0};
    } else if (s == stat::skill0) {
        skill_finished = false;
    }
    if (s != stat::skill1) {
        bMove = false;
        weaponsOn(false);
    }
}

Routine bossOwlCtrl::skillRoutine(stat s) {
    if (s == stat::skill0) {
        co_await WaitUntil{[this] { return skill_finished; }};
        co_return;
    }
    bMove = true;
    weaponsOn(true);
    while (!skill_finished) {
        // After "stompEnd" clears bMove the owl stands still, but the loop keeps waiting for
        // "endMotion" to finish the skill.
        if (bMove) transform().translate(skillB_Dir * (Speed() * chargeSpeed * deltime));
        co_await nextStep();
        deltime = Time::deltaTime();
    }
}

void bossOwlCtrl::whenAnimationEvent(std::string_view name) {
    if (stats != stat::skill0 && stats != stat::skill1) return;
    if (name == "endMotion") {
        // whenStat does not clear this flag for Trace, so the waiting skillRoutine still sees it
        // after the state change.
        skill_finished = true;
        switchStat(stat::Trace);
    } else if (name == "attack" && stats == stat::skill0) {
        wingAttack();
    } else if (name == "stompEnd" && stats == stat::skill1) {
        bMove = false;
        weaponsOn(false);
    }
}

void bossOwlCtrl::wingAttack() {
    if (!enProjMng) return;
    for (int i = 0; i < skillA_fireCount; ++i) {
        EnSkillControl* shot = enProjMng->makeEnProj(EnShot::owl_shot, Skill0());
        if (!shot) continue;
        shot->transform().setPosition(skillA ? skillA->position() : transform().position());
        shot->transform().setLocalScale({1, 1, 1});
        shot->operation(shotDir[static_cast<std::size_t>(i)], 0);
    }
}

void bossOwlCtrl::weaponsOn(bool on) {
    for (MobWeapon* w : skillBWeapon)
        if (w) w->active(on);
}

void bossOwlCtrl::setDetailAnimation() {
    faceFourWays(body, scale, shadows);
    // Animations are chosen only on a change of facing or state, so a running one is not started
    // again on each call.
    if (facingOrStatChanged()) playByState("wingAttack", 1, "stomp", 0.75f);
}

} // namespace pellora
