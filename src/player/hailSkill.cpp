// hailSkill: the fall, the landing and the single hit of a hail stone.
#include "player/hailSkill.h"

#include "foundation/IEnemy.h"
#include "foundation/IGameScene.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/SpriteRenderer.h"
#include "platform/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Tags.h"
#include "player/PlayerCtrl.h"

namespace pellora {

// Moves a stone from wherever it was placed to its landing point, then leaves a fading mark that
// can hit. The caller sets the starting position before Init, which resets the state and starts
// the fall coroutine. The landed flag and the collider switch together at touchdown, and
// OnTriggerEnter ignores contacts before that. A hit or the end of the fade releases the stone.
void hailSkill::setting(IGameScene& g, PlayerCtrl* owner) {
    gs = &g;
    player = owner;
}

void hailSkill::Init(Vector3 landing, float damage) {
    pos = landing;
    dmg = damage;
    landed = false;
    transform().setLocalScale({1, 1, 1});
    // A reused stone may still have its collider on from the last landing.
    if (collider) collider->setEnabled(false);
    preInit();
    StartCoroutine(fall());
}

bool hailSkill::running() const {
    return gs && !gs->Pause();
}

Routine hailSkill::fall() {
    if (ice) ice->SetActive(true);
    if (mark) mark->gameObject().SetActive(false);
    // Each frame the stone may move half the seconds it has fallen, so it speeds up as it comes.
    float t = 0;
    while (Vector3::distance(transform().position(), pos) > 0.01f) {
        t += Time::deltaTime();
        const Vector3 at = transform().position();
        const Vector3 to = pos - at;
        const float d = to.magnitude();
        const float step = 0.5f * t;
        // The last step snaps to pos, which brings the distance to zero and ends the loop without
        // overshooting. With 0.02 s frames the steps are 0.01, 0.02, 0.03 and so on.
        transform().setPosition(d <= step ? pos : at + to * (step / d));
        co_await WaitUntil{[this] { return running(); }};
    }
    landed = true;
    if (collider) collider->setEnabled(true);
    if (gs) gs->makeEff(effAni::hail, transform().position());
    if (ice) ice->SetActive(false);
    // Without a mark there is no fade to time the hit window, so the stone is released on landing.
    if (!mark) {
        Destroy();
        co_return;
    }
    mark->gameObject().SetActive(true);
    mark->color = Color::white();
    while (mark->color.a > 0) {
        co_await WaitUntil{[this] { return running(); }};
        // Alpha starts at 1 and doubles as the timer for how long the stone can still hit.
        mark->color.a -= Time::deltaTime();
    }
    Destroy();
}

void hailSkill::OnTriggerEnter(Collider& other) {
    if (!isUse || !landed || !other.CompareTag(Tags::enemy)) return;
    IEnemy* enemy = other.gameObject().GetComponentInParent<IEnemy>();
    if (!enemy) {
        Log::error("{} : MobControl() 없음", other.gameObject().name());
    } else {
        const float dealt = enemy->getDamaged(dmg, false);
        if (player) player->Tally().dealt[SkillKeyList::hail] += dealt;
    }
    // The stone is also released when the touched object has no enemy component, after the error
    // is logged.
    Destroy();
}

void hailSkill::Destroy() {
    landed = false;
    preDestroy();
}

} // namespace pellora
