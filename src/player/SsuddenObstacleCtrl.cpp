// SsuddenObstacleCtrl: the ice wall's life, wear and kills.
#include "player/SsuddenObstacleCtrl.h"

#include "foundation/IEnemy.h"
#include "platform/GameObject.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Tags.h"
#include "player/skillBase.h"

namespace pellora {

// Readies a reused wall with fresh hit points and scale, then lets two things end it: the life
// coroutine, or getDamaged once collisions have used up hp.
void SsuddenObstacleCtrl::Init(const skill& state) {
    preInit();
    skillType = SkillKeyList::icewall;
    hp = state.att;
    transform().setLocalScale({state.size, state.size, 1});
    if (ani) ani->SetTrigger("icewall");
    StartCoroutine(life());
}

Routine SsuddenObstacleCtrl::life() {
    co_await WaitForSeconds{lifetime};
    Destroy();
}

void SsuddenObstacleCtrl::OnCollisionEnter(Collider& other) {
    if (!isUse || !other.CompareTag(Tags::enemy)) return;
    IEnemy* enemy = other.gameObject().GetComponentInParent<IEnemy>();
    if (!enemy || enemy->IsDie() || !enemy->IsUse()) return;
    // The wall pays before the mob dies, so a mob that breaks it is still killed.
    getDamaged(enemy->getDamage());
    enemy->enemyDie();
}

void SsuddenObstacleCtrl::getDamaged(float dmg) {
    hp -= dmg;
    // Exactly zero still stands: with hp 10 and mobs of attack 5, the third one breaks it.
    if (hp < 0) Destroy();
}

} // namespace pellora
