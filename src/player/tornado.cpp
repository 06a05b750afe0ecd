// tornado: the turning, the damage routines and the list of monsters inside.
#include "player/tornado.h"

#include "foundation/IEnemy.h"
#include "foundation/IGameScene.h"
#include "foundation/UserGameData.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Tags.h"
#include "player/PlayerCtrl.h"

#include <algorithm>

namespace pellora {

void tornado::FixedInit(IGameScene& g, PlayerCtrl& owner) {
    gs = &g;
    player = &owner;
    mobs.clear();
    mobs.reserve(32);
    routines = 0;
    gameObject().SetActive(false);
}

void tornado::Init(float d, float t, float size) {
    const UserGameData* user = gs ? gs->profile() : nullptr;
    // Without a profile the attack factor is 1, so a pulse deals `d` itself; with an upgraded
    // attack of 1.5 and `d` of 2 it deals 3.
    dmg = (user ? user->o_Att.get() : 1.0f) * d;
    tick = t;
    transform().setLocalScale({size, size, 1});
    gameObject().SetActive(true);
    StartCoroutine(grind());
    routines += 1;
}

Routine tornado::grind() {
    float time = 0;
    while (true) {
        if (sprite) sprite->setLocalRotation(sprite->localRotation() + 1);
        time += Time::deltaTime();
        // The timer restarts from zero and drops the remainder: at a steady 0.02 s a frame, a tick
        // of 0.05 pulses on every third frame, 0.06 s apart.
        if (time > tick) {
            time = 0;
            pulse();
        }
        co_await NextFrame{};
    }
}

void tornado::pulse() {
    std::erase_if(mobs, [](IEnemy* m) { return !m->IsUse(); });
    // A monster killed by this pulse stays listed until the next one drops it.
    for (std::size_t i = 0; i < mobs.size(); ++i) {
        IEnemy* m = mobs[i];
        // The sweep above ran before any damage, so a monster taken out of use by an earlier hit
        // of this same loop is caught only here.
        if (!m->IsUse()) continue;
        const float dealt = m->getDamaged(dmg, false);
        // The tally adds what getDamaged returned, not `dmg`.
        if (player) player->Tally().dealt[SkillKeyList::icetornado] += dealt;
    }
}

void tornado::OnTriggerEnter(Collider& other) {
    if (!other.CompareTag(Tags::enemy)) return;
    IEnemy* mob = other.gameObject().GetComponentInParent<IEnemy>();
    if (!mob) {
        Log::error("{}에는 MobControl이 없습니까?", other.gameObject().name());
        return;
    }
    // A monster with several tagged colliders can enter more than once; listing it once keeps it
    // to one hit per pulse and lets a single erase remove it.
    if (std::find(mobs.begin(), mobs.end(), mob) == mobs.end()) mobs.push_back(mob);
}

void tornado::OnTriggerExit(Collider& other) {
    if (!other.CompareTag(Tags::enemy)) return;
    IEnemy* mob = other.gameObject().GetComponentInParent<IEnemy>();
    std::erase(mobs, mob);
}

} // namespace pellora
