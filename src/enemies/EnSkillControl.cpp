// EnSkillControl: set-up, reuse, release and pause shared by the enemy shots.
#include "enemies/EnSkillControl.h"

#include "foundation/DataManager.h"
#include "foundation/EnumHelper.h"
#include "foundation/IGameScene.h"
#include "foundation/gameValues.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/anim/Animator.h"

namespace pellora {

// Carries a shot through creation, reuse and release. Init fixes the speed before it calls
// whenInit, because subclasses derive values from the table speed there. It then runs the same two
// reset steps as recycleInit, so a new shot and a reused one start alike.
void EnSkillControl::Init(IGameScene& g) {
    gs = &g;
    player = g.Player();
    if (DataManager::isLoaded(DataTable::enproj))
        tableSpeed_ =
            DataManager::GetTable<float>(DataTable::enproj, EnumHelper::EnumToString(shotType), "speed");
    else
        Log::error("EnSkillControl: the enproj table is not loaded; {} flies at speed 1",
                   EnumHelper::EnumToString(shotType));
    speed = gameValues::defaultProjSpeed * tableSpeed_;
    whenInit();
    preInit();
    whenRecycleInit();
}

void EnSkillControl::recycleInit() {
    preInit();
    whenRecycleInit();
}

void EnSkillControl::Destroy() {
    preDestroy();
    // Straight flights turn their direction by this rotation, so a leftover angle would bend the
    // next course.
    transform().setRotation(0);
}

void EnSkillControl::onPause(bool bl) {
    if (Animator* a = Ani()) a->setSpeed(bl ? 0.0f : 1.0f);
}

Animator* EnSkillControl::Ani() {
    if (!aniLooked) {
        // A failed lookup is remembered too, so it is not repeated.
        ani = gameObject().GetComponentInChildren<Animator>(true);
        aniLooked = true;
    }
    return ani;
}

WaitUntil EnSkillControl::nextStep() const {
    return WaitUntil{[this] { return !gs || !gs->Pause(); }};
}

} // namespace pellora
