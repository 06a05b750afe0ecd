// secondEffCtrl: the explosion, poison pool, pull, mine and present of the landed shells.
#include "player/secondEffCtrl.h"

#include "foundation/EnumHelper.h"
#include "foundation/IEnemy.h"
#include "foundation/IGameScene.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Tags.h"
#include "player/PlayerCtrl.h"

#include <algorithm>

namespace pellora {

// Runs the area of a landed shell. prevInit picks by skill type who the trigger reacts to and
// which coroutine times the area; trigger contacts then deal the damage, poison or gift, except
// for the pull, where they only fill the list its coroutine works through. Damage dealt directly
// is added to the snowman's tally. Both the timed end and an early contact finish in Destroy,
// which hides the object and runs the release callback.
void secondEffCtrl::prevInit() {
    targetEnemy = true;
    switch (type) {
    case SkillKeyList::snowbomb:
    case SkillKeyList::poison:
        StartCoroutine(areaRoutine());
        return;
    case SkillKeyList::blackhole:
        // Finishing only hides the object and leaves the list filled, so enemies caught in an
        // earlier use are dropped here.
        enemies.clear();
        StartCoroutine(pullRoutine());
        return;
    case SkillKeyList::mine:
        StartCoroutine(lifeRoutine());
        return;
    case SkillKeyList::present:
        targetEnemy = false;
        StartCoroutine(lifeRoutine());
        return;
    default:
        Log::error("잘못된 입력 : {}/{}", EnumHelper::EnumToString(type), gameObject().name());
        return;
    }
}

Routine secondEffCtrl::areaRoutine() {
    if (ani) ani->SetTrigger("start");
    co_await waitRun(keep);
    if (ani) ani->SetTrigger("end");
    // The object stays active for one more second so that the "end" animation can be seen before
    // it is hidden.
    co_await waitRun(1);
    Destroy();
}

Routine secondEffCtrl::pullRoutine() {
    if (ani) ani->SetTrigger("start");
    float t = 0;
    float gathered = 0;
    while (t < keep) {
        co_await NextFrame{};
        // Paused frames add to neither timer, so the lifetime and the pull rhythm both stand
        // still.
        if (!running()) continue;
        t += Time::deltaTime();
        gathered += Time::deltaTime();
        // The test is strict and the remainder is dropped: with frames of 0.125 s the pull acts on
        // the third, at 0.375 s, and counts from 0 again.
        if (gathered <= 0.3f) continue;
        gathered = 0;
        const Vector3 centre = transform().position();
        for (IEnemy* e : enemies) {
            if (!e->IsUse()) continue;
            // The unit vector points from the enemy to the centre, so the knock pulls inwards: an
            // enemy at (3, 0) around a centre at (0, 0) gets (-1, 0).
            e->getKnock((centre - e->position()).normalized(), 0.1f, 0.25f);
            tallyDealt(e->getDamaged(dmg, false));
        }
        // Released enemies are removed after the loop, because erasing inside it would invalidate
        // the iteration.
        std::erase_if(enemies, [](IEnemy* e) { return !e->IsUse(); });
    }
    if (ani) ani->SetTrigger("end");
    co_await waitRun(1);
    Destroy();
}

Routine secondEffCtrl::lifeRoutine() {
    co_await waitRun(keep);
    Destroy();
}

void secondEffCtrl::Destroy() {
    // A mine or present can end by contact or by time; this guard lets the release callback run
    // once per use.
    if (!gameObject().activeSelf()) return;
    gameObject().SetActive(false);
    if (del) del();
}

void secondEffCtrl::OnTriggerEnter(Collider& other) {
    if (!gameObject().activeInHierarchy()) return;
    if (targetEnemy) {
        if (other.CompareTag(Tags::enemy) || other.CompareTag(Tags::boss)) touchEnemy(other);
        return;
    }
    if (other.CompareTag(Tags::player)) touchPlayer();
}

void secondEffCtrl::touchEnemy(Collider& other) {
    // The collider may sit on a child object, so the enemy is looked up through the parents as
    // well.
    IEnemy* enemy = other.gameObject().GetComponentInParent<IEnemy>();
    if (!enemy) {
        Log::error("{}", other.gameObject().name());
        return;
    }
    switch (type) {
    case SkillKeyList::snowbomb:
        tallyDealt(enemy->getDamaged(dmg, false));
        return;
    case SkillKeyList::poison:
        // Poison passes a rate and a duration, so there is no dealt amount to tally at this point.
        enemy->DotDmg().setDotDmg(dmg, keep);
        return;
    case SkillKeyList::mine:
        tallyDealt(enemy->getDamaged(dmg, false));
        if (gs) gs->makeEff(effAni::mine, transform().position());
        Destroy();
        return;
    case SkillKeyList::blackhole:
        enemies.push_back(enemy);
        return;
    default:
        Log::error("잘못된 입력 : {}/{}", EnumHelper::EnumToString(type), gameObject().name());
        return;
    }
}

void secondEffCtrl::tallyDealt(float dealt) {
    if (player) player->Tally().dealt[type] += dealt;
}

void secondEffCtrl::touchPlayer() {
    if (!player) return;
    player->Tally().presentsTaken += 1;
    // The upper bound is excluded, so rolls are 0 to 9: 9 raises defence, 0 raises attack and 1 to
    // 8 heal.
    const int roll = Random::Range(0, 10);
    if (roll == 9)
        player->getAddStat(0, 0.001f);
    else if (roll == 0)
        player->getAddStat(1, 0);
    else
        player->getHealed(dmg);
    Destroy();
}

} // namespace pellora
