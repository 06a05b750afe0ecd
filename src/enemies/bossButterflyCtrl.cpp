// bossButterflyCtrl: the spiral, the teleports, the cloud and the two-way facing.
#include "enemies/bossButterflyCtrl.h"

#include "enemies/EnPoisonAreaCtrl.h"
#include "enemies/EnSkillControl.h"
#include "enemies/EnemyProjManager.h"
#include "foundation/IGameScene.h"
#include "platform/GameObject.h"
#include "platform/Random.h"

#include <cmath>

namespace pellora {

// Runs each skill as a timed coroutine: skillRoutine waits for the spiral or the teleports to
// finish and then returns to Trace. Both take their shots from the pool and end at once without
// one. Apart from them, setDetailAnimation turns the body by dirVector and sets the pace of the
// loop by the state.
void bossButterflyCtrl::otherWhenFixInit() {
    skeletonBossControl::otherWhenFixInit();
    if (body) scale = body->localScale().y;
}

void bossButterflyCtrl::otherWhenRepeatInit() {
    skeletonBossControl::otherWhenRepeatInit();
    switchStat(stat::Idle);
    SetAnimation("front-trace", true, 1);
    // The cloud's routine stopped when the last life hid the butterfly.
    if (area && gs) area->Init(*gs);
}

Routine bossButterflyCtrl::skillRoutine(stat s) {
    if (s == stat::skill0)
        co_await spiral();
    else
        co_await teleports();
    switchStat(stat::Trace);
}

Routine bossButterflyCtrl::spiral() {
    if (!enProjMng) co_return;
    for (int i = 0; i < sk_A_shotCnt; ++i) {
        if (EnSkillControl* shot = enProjMng->makeEnProj(EnShot::bfly_bgPoison, Skill0())) {
            shot->transform().setPosition(shotPos ? shotPos->position() : transform().position());
            // The draw is multiplied by the shot's number: 100 at i = 5 gives 500, the same
            // bearing as 140.
            shot->operation(Random::Range(0.0f, 360.0f) * static_cast<float>(i));
        }
        // Twelve waits of 0.15 s make the cast last at least 1.8 s.
        co_await waitPlay(spiralGap);
    }
}

Routine bossButterflyCtrl::teleports() {
    if (!enProjMng) co_return;
    for (int i = 0; i < sk_B_cnt; ++i) {
        co_await waitPlay(0.25f);
        // Shown at the old place; the move follows 0.16 s later.
        gs->makeEff(effAni::tel, transform().position());
        co_await waitPlay(0.16f);
        // Measured from homePos, not from the current place, so repeated jumps never drift more
        // than 5.5 units from home.
        transform().setPosition(homePos + Vector3{Random::insideUnitCircle() * teleportRadius});
        for (int j = 0; j < sk_B_shotCnt; ++j) {
            for (const float turn : {-10.0f, 10.0f}) {
                EnSkillControl* shot = enProjMng->makeEnProj(EnShot::bfly_smPoison, Skill1());
                if (!shot) continue;
                shot->transform().setPosition(shotPos ? shotPos->position() : transform().position());
                // Over j = 0, 1, 2 this gives -10, 10, 110, 130, 230 and 250.
                shot->operation(120.0f * static_cast<float>(j) + turn);
            }
        }
        co_await waitPlay(0.25f);
    }
}

void bossButterflyCtrl::setDetailAnimation() {
    const Vector3 d = dirVector();
    // Back needs a mostly upward direction; a tie such as (2, 2) counts as front.
    dir_ = d.y > 0 && std::fabs(d.x) < std::fabs(d.y) ? dir::back : dir::front;
    if (body) {
        // The two views flip on opposite sides: (1, 3) is back and mirrored, (1, -3) is front and
        // not.
        const bool mirrored = (dir_ == dir::back && d.x > 0) || (dir_ == dir::front && d.x <= 0);
        body->setLocalScale({mirrored ? -scale : scale, scale, 1});
    }
    if (!facingOrStatChanged()) return;
    const bool casting = stats == stat::skill0 || stats == stat::skill1;
    // The same loop flaps on into a cast: only its pace changes.
    SetAnimation(std::string(prefix(dir_)) + "trace", true, casting ? 2.0f : 1.0f);
    setAnimationSpeed(casting ? 2.0f : 1.0f);
}

} // namespace pellora
