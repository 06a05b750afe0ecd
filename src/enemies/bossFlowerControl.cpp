// bossFlowerControl: the sway, the head strike, the thorn rings and the mines.
#include "enemies/bossFlowerControl.h"

#include "enemies/EnSkillControl.h"
#include "enemies/EnemyProjManager.h"
#include "foundation/BaseManager.h"
#include "foundation/IGameScene.h"
#include "foundation/ISnowman.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/SpriteRenderer.h"
#include "platform/Time.h"
#include "platform/anim/Animator.h"

#include <cmath>

namespace pellora {

namespace {
// Runs a rooted boss through coroutines that share the stem's targets. lifeCycle repeats idleRule,
// which sways the stem and lets casts count the timers; casts starts a strike directly but leaves
// a skill as a state for the next pass. sway and headStrike write stemDir, and stemFollow moves
// the segments towards it at the speed kept in standardStt. While isNormalPlay is true the strike
// owns stemDir and the idle sway stays out. otherWhenFixInit must have recorded the rest heights
// before the sway begins.
void trigger(GameObject* o, std::string_view name) {
    if (!o) return;
    if (auto* ani = o->GetComponent<Animator>()) ani->SetTrigger(name);
}
} // namespace

// ---- Set-up and the start of a life -------------------------------------------------------------

void bossFlowerControl::otherWhenFixInit() {
    stemLeng = static_cast<int>(stem.size());
    stemDir.assign(stem.size(), Vector3{});
    stemHight.assign(stem.size(), 0.0f);
    const Vector3 f = footLocal();
    // Heights are kept relative to the foot so that sway can rebuild them from it. The targets
    // start at the segments' own places, so stemFollow has nothing to pull until the first sway.
    for (std::size_t i = 0; i < stem.size(); ++i) {
        stemDir[i] = stem[i]->localPosition();
        stemHight[i] = stem[i]->localPosition().y - f.y;
    }
    standardStt[snowStt::speed] = 1;
}

void bossFlowerControl::otherWhenRepeatInit() {
    setColor(Color::white());
    switchStat(stat::Idle);
    isNormalPlay = false;
    // casts strikes once this passes 5, so a start between 3 and 5 brings the first strike within
    // about two seconds spent in range.
    normalCoolTime = Random::Range(3.0f, 5.0f);
    standardStt[snowStt::speed] = 1;
    if (mark) mark->SetActive(false);
    StartCoroutine(stemFollow());
}

Vector3 bossFlowerControl::footLocal() const {
    return foot ? foot->localPosition() : Vector3{};
}

// ---- The per-frame step -------------------------------------------------------------------------

Routine bossFlowerControl::lifeCycle() {
    while (beginLifeStep()) {
        switch (stats) {
        case stat::skill1:
            mines();
            switchStat(stat::Idle);
            break;
        case stat::skill0:
            StartCoroutine(thorns());
            switchStat(stat::Idle);
            break;
        case stat::Idle:
            idleRule(deltime);
            break;
        default:
            switchStat(stat::Idle);
            break;
        }
        if (player && head) {
            const Vector3 d = (player->position() - transform().position()).normalized();
            // The back view needs the snowman above and more vertical than horizontal: a direction
            // of (0.6, 0.8) gives picture 2, while (0.8, 0.6) gives 1 during a strike and 0
            // otherwise.
            headPicture = d.y > 0 && std::fabs(d.x) < std::fabs(d.y) ? 2 : (isNormalPlay ? 1 : 0);
            head->sprite = headType[static_cast<std::size_t>(headPicture)];
            head->flipX = d.x > 0;
        }
        chkDotDmg();
        co_await nextStep();
    }
    co_await NextFrame{};
}

void bossFlowerControl::idleRule(float t) {
    if (!isNormalPlay) {
        runningTime += t;
        float& speed = standardStt[snowStt::speed];
        // A strike leaves the speed at 15, and it drops by 1 per second, so the stem takes about
        // 14 seconds of idling to calm down.
        if (speed > 1) speed = std::fmax(speed - t, 1.0f);
        sway(runningTime);
    }
    if (distToPlayer() < bossRange) casts(t);
}

void bossFlowerControl::sway(float phase) {
    const Vector3 f = footLocal();
    for (int i = 0; i < stemLeng; ++i) {
        // The 0.35 shift between neighbours makes the bend travel along the stem, and the weight i
        // / stemLeng pins the lowest segment above the foot. With seven segments the top one
        // swings at most 0.5 * 6 / 7, about 0.43 units, to either side.
        xPos = 0.5f * std::sin(0.35f * static_cast<float>(i) + phase);
        stemDir[static_cast<std::size_t>(i)] = {f.x + xPos * static_cast<float>(i) /
                                                          static_cast<float>(stemLeng),
                                                f.y + stemHight[static_cast<std::size_t>(i)], 0};
    }
}

void bossFlowerControl::casts(float t) {
    // Both timers advance only in range and keep their values outside it. This one also runs
    // during a strike, so a skill can be cast while the head dives.
    skillCoolTime += t;
    if (skillCoolTime > bossSkillCool) {
        skillCoolTime = 0;
        switchStat(Random::Range(0, 2) == 1 ? stat::skill1 : stat::skill0);
    }
    normalCoolTime += t;
    if (!isNormalPlay && normalCoolTime > normalCool) {
        normalCoolTime = Random::Range(3.0f, 5.0f);
        StartCoroutine(headStrike());
    }
}

Routine bossFlowerControl::stemFollow() {
    while (isUse) {
        const float step = standardStt[snowStt::speed] * 3 * Time::deltaTime();
        for (std::size_t i = 0; i < stem.size(); ++i) {
            const Vector3 from = stem[i]->localPosition();
            const Vector3 gap = stemDir[i] - from;
            const float dist = gap.magnitude();
            // A segment within one step lands exactly on its target, which prevents overshoot and
            // a division by a zero distance. The step is 3 units per second at speed 1 and 45 at
            // strike speed.
            stem[i]->setLocalPosition(dist <= step || dist <= 0 ? stemDir[i] : from + gap * (step / dist));
        }
        co_await nextStep();
    }
}

// ---- The head strike ----------------------------------------------------------------------------

Routine bossFlowerControl::headStrike() {
    if (stem.empty() || !player) co_return;
    isNormalPlay = true;
    const Vector3 origin = transform().position();
    Vector3 target = player->position();
    if (mark) {
        mark->SetActive(true);
        mark->transform().setPosition(target);
        trigger(mark, "redzone");
    }
    // Aim: the stem quivers while the mark trails the snowman.
    for (float t = 0; t < aimTime;) {
        const float dt = Time::deltaTime();
        t += dt;
        runningTime += 10 * dt;
        sway(runningTime);
        target = player->position();
        if (mark) {
            const Vector3 at = mark->transform().position();
            const Vector3 gap = target - at;
            const float step = markSpeed * dt;
            // At 1.5 units per second the mark ends about 1.5 units at most from where the snowman
            // first stood, so a faster snowman can outrun it.
            mark->transform().setPosition(gap.magnitude() <= step ? target : at + gap.normalized() * step);
        }
        co_await nextStep();
    }
    if (mark) target = mark->transform().position();
    standardStt[snowStt::speed] = strikeSpeed;
    // Strike: the head dives at the mark and the stem bows up behind it.
    const Vector3 aim = target - origin;
    const Vector3 f = footLocal();
    Transform* top = stem.back();
    // This measures the real top segment, not its target, so the strike lands only after
    // stemFollow has carried the head there.
    while (Vector3::distance(top->localPosition(), aim) > 0.05f) {
        const float dt = Time::deltaTime();
        const Vector3 at = top->localPosition();
        const Vector3 gap = aim - at;
        const float step = strikeSpeed * dt;
        const Vector3 next = gap.magnitude() <= step ? aim : at + gap.normalized() * step;
        stemDir.back() = next;
        const float D = next.x - f.x;
        const Vector3 v = next - f;
        // Segments below the top lie on the line from foot to head, raised by half the height of a
        // semicircle over the width D. With D = 7 and i = 3 of 7, r is 3 and the lift is 0.5 *
        // sqrt(3 * 4), about 1.73. A strike to the left makes both factors negative, so the lift
        // is the same.
        for (int i = 0; i + 1 < stemLeng; ++i) {
            const float share = static_cast<float>(i) / static_cast<float>(stemLeng);
            const float r = D * share;
            stemDir[static_cast<std::size_t>(i)] = {
                f.x + v.x * share, f.y + v.y * share + 0.5f * std::sqrt(std::fmax(r * (D - r), 0.0f)), 0};
        }
        co_await nextStep();
    }
    trigger(mark, "crack");
    if (gs) gs->cameraShake(0.5f, 0.5f, 50, 90);
    // Time counted during the strike is dropped, so the next one needs a full 5 seconds in range.
    normalCoolTime = 0;
    isNormalPlay = false;
}

// ---- Skills -------------------------------------------------------------------------------------

Routine bossFlowerControl::thorns() {
    if (!enProjMng) co_return;
    for (int n = 0; n < thornVolleys; ++n) {
        for (int i = 0; i < thornCount; ++i) {
            EnSkillControl* shot = enProjMng->makeEnProj(EnShot::flower_thorn, Skill0());
            if (!shot) continue;
            shot->transform().setPosition(transform().position());
            // Even rings use 0, 36 up to 324 degrees and odd ones 18, 54 up to 342.
            shot->operation(18.0f * static_cast<float>(n % 2) + 36.0f * static_cast<float>(i));
        }
        co_await waitPlay(0.5f);
    }
}

void bossFlowerControl::mines() {
    if (!enProjMng) return;
    for (int i = 0; i < mineCount; ++i) {
        EnSkillControl* shot = enProjMng->makeEnProj(EnShot::flower_mine, Skill1());
        if (!shot) continue;
        shot->transform().setPosition(transform().position());
        shot->operation(transform().position() + Vector3{Random::insideUnitCircle() * mineRadius}, 0);
    }
}

// ---- Hit flash ----------------------------------------------------------------------------------

void bossFlowerControl::setColor(Color c) {
    if (head) head->color = c;
    for (SpriteRenderer* r : allbody)
        if (r) r->color = c;
}

Routine bossFlowerControl::damageAni() {
    isDmgAction = true;
    // With reduced motion the hit keeps its timing but shows no flash.
    const Color flash = BaseManager::option.ReducedMotion ? originColor : dmgColor;
    setColor(flash);
    co_await WaitForSeconds{0.1f};
    setColor(originColor);
    co_await WaitForSeconds{0.1f};
    setColor(flash);
    co_await WaitForSeconds{0.1f};
    setColor(originColor);
    isDmgAction = false;
}

} // namespace pellora
