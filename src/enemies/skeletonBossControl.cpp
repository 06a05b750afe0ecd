// skeletonBossControl: the shared per-frame step, animation switching, pause and hit flash.
#include "enemies/skeletonBossControl.h"

#include "foundation/BaseManager.h"
#include "foundation/ISnowman.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/skeleton/SkeletonAnimation.h"

#include <cmath>

namespace pellora {

// ---- The per-frame step -------------------------------------------------------------------------

Routine skeletonBossControl::lifeCycle() {
    // Each pass handles one state, then the animation and the damage over time, and then waits for
    // the next step.
    while (beginLifeStep()) {
        switch (stats) {
        case stat::Idle:
            if (distToPlayer() < bossRange) {
                // Starting the chase from 0 means the first skill comes only after a full
                // bossSkillCool of tracing.
                skillCoolTime = 0;
                switchStat(stat::Trace);
            }
            break;
        case stat::back:
            // On the way back the player is ignored; the boss must reach Idle before it can notice
            // him again.
            moveToward(homePos, Speed() * backSpeed * deltime);
            // A step seldom ends exactly on the home point, so coming within homeReach counts as
            // arrived.
            if (Vector3::distance(transform().position(), homePos) < homeReach) switchStat(stat::Idle);
            break;
        case stat::Trace:
            // Measures how far the boss itself has strayed from home, not how far away the player
            // is.
            if (Vector3::distance(transform().position(), homePos) < leash) {
                skillCoolTime += deltime;
                if (player) moveToward(player->position(), Speed() * deltime);
                if (skillCoolTime > bossSkillCool) {
                    skillCoolTime = 0;
                    switchStat(Random::Range(0, 2) == 1 ? stat::skill1 : stat::skill0);
                }
            } else {
                switchStat(stat::back);
            }
            break;
        case stat::skill0:
        case stat::skill1:
            // Holds the loop for the whole skill, so the animation and damage calls below wait
            // too. Nothing in this case leaves the skill state; unless it is switched elsewhere,
            // the next pass runs the skill again.
            co_await skillRoutine(stats);
            // A boss that died during its skill skips the rest of the pass and goes straight to
            // beginLifeStep.
            if (isDie) continue;
            break;
        case stat::Patrol:
        case stat::die:
            break;
        }
        // Comes after the switch so that a state chosen in this pass already counts: when Trace
        // picks a skill, this call sees it one step before skillRoutine starts.
        setDetailAnimation();
        chkDotDmg();
        co_await nextStep();
    }
    co_await NextFrame{};
}

// The state is stored before the hook runs, so whenStat already sees the new one.
void skeletonBossControl::switchStat(stat s) {
    stats = s;
    whenStat(s);
}

Vector3 skeletonBossControl::dirVector() const {
    const Vector3 to = stats == stat::back ? homePos : (player ? player->position() : homePos);
    const Vector3 d = to - transform().position();
    // On top of the target there is no direction to normalise, so the boss looks down, which
    // faceFourWays turns into the front view.
    return d.magnitude() > 1e-5f ? d.normalized() : Vector3{0, -1, 0};
}

// Answers true once per change, because it records what it has just compared; a second call in the
// same step answers false.
bool skeletonBossControl::facingOrStatChanged() {
    if (dir_ == prevDir && stats == prevStat) return false;
    prevDir = dir_;
    prevStat = stats;
    return true;
}

void skeletonBossControl::faceFourWays(Transform* body, float scale,
                                       const std::array<GameObject*, 2>& shadows) {
    const Vector3 d = dirVector();
    // The longer axis decides, and a tie goes to the vertical one: (0.7, 0.7) gives the back view.
    if (std::fabs(d.x) > std::fabs(d.y))
        dir_ = d.x > 0 ? dir::right : dir::left;
    else
        dir_ = d.y > 0 ? dir::back : dir::front;
    const bool side = dir_ == dir::right || dir_ == dir::left;
    // The side view is mirrored only for right, so its art faces left; the scale 2 becomes -2.
    if (body) body->setLocalScale({dir_ == dir::right ? -scale : scale, scale, 1});
    if (shadows[0]) shadows[0]->SetActive(!side);
    if (shadows[1]) shadows[1]->SetActive(side);
}

void skeletonBossControl::playByState(std::string_view skill0Name, float skill0Speed,
                                      std::string_view skill1Name, float skill1Speed) {
    // The facing goes in front of the name, as in "back-walk"; only "idle" is the same for all
    // facings.
    const std::string pre(prefix(dir_));
    switch (stats) {
    case stat::Idle:
        SetAnimation("idle", true, 1);
        break;
    case stat::back:
    case stat::Trace:
        SetAnimation(pre + "walk", true, 1);
        break;
    case stat::skill0:
        SetAnimation(pre + std::string(skill0Name), false, skill0Speed);
        break;
    case stat::skill1:
        SetAnimation(pre + std::string(skill1Name), false, skill1Speed);
        break;
    case stat::Patrol:
    case stat::die:
        break;
    }
}

std::string_view skeletonBossControl::prefix(dir d) {
    switch (d) {
    case dir::back:
        return "back-";
    case dir::front:
        return "front-";
    case dir::right:
    case dir::left:
        return "side-";
    }
    return "front-";
}

// ---- The rig ------------------------------------------------------------------------------------

void skeletonBossControl::SetAnimation(std::string_view name, bool loop, float speed) {
    // Asking for the current name again changes nothing, so calls in each step do not restart the
    // animation. A new speed for it is ignored as well; setAnimationSpeed is the way to change
    // that.
    if (name == cur_animation || !skeleton) return;
    if (TrackEntry* entry = skeleton->SetAnimation(0, name, loop)) entry->timeScale = speed;
    cur_animation = name;
}

float skeletonBossControl::AnimationSpeed() const {
    // Track 0 is the one SetAnimation plays on; with nothing playing there the speed reads 1.
    const TrackEntry* entry = skeleton && skeleton->state() ? skeleton->state()->current(0) : nullptr;
    return entry ? entry->timeScale : 1.0f;
}

void skeletonBossControl::setAnimationSpeed(float speed) {
    TrackEntry* entry = skeleton && skeleton->state() ? skeleton->state()->current(0) : nullptr;
    if (entry) entry->timeScale = speed;
}

void skeletonBossControl::onPause(bool bl) {
    // Stops the whole rig and leaves the track's own speed alone, so a skill playing at 1.5
    // resumes at 1.5.
    if (skeleton) skeleton->setTimeScale(bl ? 0.0f : 1.0f);
}

void skeletonBossControl::setTint(Color c) {
    if (skeleton) skeleton->setColor(c);
}

void skeletonBossControl::otherWhenFixInit() {
    if (!skeleton || !skeleton->state()) return;
    // Belongs to the first set-up only: adding it again for each reuse would report every event
    // several times.
    skeleton->state()->addEventHandler(
        [this](TrackEntry&, std::string_view name) { whenAnimationEvent(name); });
}

void skeletonBossControl::otherWhenRepeatInit() {
    setTint(Color::white());
    // Makes facingOrStatChanged report a change on the first living step, even if the facing and
    // state match those of the last life.
    prevStat = stat::die;
}

Routine skeletonBossControl::damageAni() {
    // Stays true through both flashes, 0.3 s in all: flash, own colour, flash, at 0.1 s each.
    isDmgAction = true;
    // With reduced motion the hit keeps its timing but shows no flash.
    const Color flash = BaseManager::option.ReducedMotion ? originColor : dmgColor;
    setTint(flash);
    co_await WaitForSeconds{0.1f};
    setTint(originColor);
    co_await WaitForSeconds{0.1f};
    setTint(flash);
    co_await WaitForSeconds{0.1f};
    setTint(originColor);
    isDmgAction = false;
}

} // namespace pellora
