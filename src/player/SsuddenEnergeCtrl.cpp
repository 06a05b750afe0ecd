// SsuddenEnergeCtrl: the thunder strike's appearance, kills and release.
#include "player/SsuddenEnergeCtrl.h"

#include "foundation/IEnemy.h"
#include "foundation/IGameScene.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Tags.h"
#include "player/skillBase.h"

namespace pellora {

void SsuddenEnergeCtrl::Init(const skill& state) {
    att = state.att;
    // A pooled strike was hidden by its last "end"; it shows itself again for the new one.
    preInit();
    if (ani) ani->SetTrigger("start");
}

void SsuddenEnergeCtrl::OnTriggerEnter(Collider& other) {
    if (!isUse || !other.CompareTag(Tags::enemy)) return;
    IEnemy* enemy = other.gameObject().GetComponentInParent<IEnemy>();
    if (!enemy) {
        Log::error("없는 놈 : {}", other.gameObject().name());
        return;
    }
    if (enemy->IsDie() || !enemy->IsUse()) return;
    if (gs) gs->makeEff(effAni::electric, transform().position());
    enemy->enemyDie();
}

void SsuddenEnergeCtrl::OnAnimationEvent(std::string_view name) {
    if (name == endEvent) Destroy();
}

} // namespace pellora
