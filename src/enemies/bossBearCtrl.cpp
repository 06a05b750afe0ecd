// bossBearCtrl: four-way facing, the slam and its slow, the locked volleys and the crush heal.
#include "enemies/bossBearCtrl.h"

#include "enemies/EnSkillControl.h"
#include "enemies/EnemyProjManager.h"
#include "enemies/MobWeapon.h"
#include "foundation/IGameScene.h"
#include "foundation/ISnowman.h"
#include "platform/GameObject.h"
#include "platform/anim/Animator.h"

#include <algorithm>

namespace pellora {

namespace {
// Drives the two skills from the rig's animation events. whenStat prepares the ring, the hit-boxes
// and the skill_finished flag for a state, whenAnimationEvent turns named events into a slam, a
// volley or the end of the cast, and skillRoutine merely waits for that end.
void trigger(GameObject* o, std::string_view name) {
    if (!o) return;
    if (auto* ani = o->GetComponent<Animator>()) ani->SetTrigger(name);
}
} // namespace

void bossBearCtrl::otherWhenFixInit() {
    skeletonBossControl::otherWhenFixInit();
    if (body) scale = body->localScale().y;
}

void bossBearCtrl::otherWhenRepeatInit() {
    skeletonBossControl::otherWhenRepeatInit();
    // Drops a lock left by a life that ended in mid-swipe.
    nowDir = -1;
    skill_finished = false;
    // RepeatInit has just rescaled Skill0 by the day, so the hit-boxes need the new value at every
    // life.
    for (MobWeapon* w : skillBWeapon)
        if (w && player) w->setting(*player, Skill0());
    switchStat(stat::Idle);
    SetAnimation("idle", true, 1);
}

void bossBearCtrl::whenStat(stat s) {
    switch (s) {
    case stat::skill0:
        if (jumpArea) jumpArea->SetActive(true);
        trigger(jumpArea, "warn");
        // The last cast left this true; unless it is cleared, skillRoutine would end at once.
        skill_finished = false;
        weaponsOn(true);
        return;
    case stat::skill1:
        skill_finished = false;
        weaponsOn(false);
        return;
    default:
        if (jumpArea) jumpArea->SetActive(false);
        weaponsOn(false);
        return;
    }
}

Routine bossBearCtrl::skillRoutine(stat) {
    co_await WaitUntil{[this] { return skill_finished; }};
}

void bossBearCtrl::whenAnimationEvent(std::string_view name) {
    // Events that arrive after the state has changed are dropped, so a late endMotion cannot force
    // the boss into Trace.
    if (stats != stat::skill0 && stats != stat::skill1) return;
    if (name == "endMotion") {
        skill_finished = true;
        nowDir = -1;
        switchStat(stat::Trace);
    } else if (name == "jumpAttack" && stats == stat::skill0) {
        slam();
    } else if (name == "attack" && stats == stat::skill1) {
        volley();
    }
}

void bossBearCtrl::slam() {
    trigger(jumpArea, "wave");
    if (player && distToPlayer() < slamRadius) {
        player->getDamaged(Skill0(), false);
        player->setDeBuff(eBuff::speed, slowTerm, slowVal, BuffEffect::buffTermType::term);
    }
    if (gs) gs->cameraShake(0.5f, 0.5f, 50, 90);
}

void bossBearCtrl::volley() {
    if (nowDir == -1) nowDir = static_cast<int>(prevDir);
    if (!enProjMng) return;
    // A lock of 1 picks shotDir[1], which is (1, 0, 0), so the aim lies one unit to the right of
    // the boss.
    const Vector3 aim = transform().position() + shotDir[static_cast<std::size_t>(nowDir)];
    for (int i = 0; i < skillB_cnt; ++i) {
        EnSkillControl* shot = enProjMng->makeEnProj(EnShot::bear_shot, Skill1());
        if (!shot) continue;
        shot->transform().setPosition(skillB ? skillB->position() : transform().position());
        shot->operation(aim, spread);
    }
}

void bossBearCtrl::whenEnemyEnter() {
    // Capped at full hit points: 97 of 100 becomes 100, not 102.
    hp = std::min(hp + crushHeal, MaxHp());
    refreshHpBar();
}

void bossBearCtrl::weaponsOn(bool on) {
    for (MobWeapon* w : skillBWeapon)
        if (w) w->active(on);
}

void bossBearCtrl::setDetailAnimation() {
    faceFourWays(body, scale, shadows);
    if (facingOrStatChanged()) playByState("jumpAttack", 0.75f, "attack", 1);
}

} // namespace pellora
