// EnSecondEffCtrl: lifetimes and contacts of the three landing effects.
#include "enemies/EnSecondEffCtrl.h"

#include "foundation/EnumHelper.h"
#include "foundation/IGameScene.h"
#include "foundation/ISnowman.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Tags.h"

namespace pellora {

// Runs the stay of a landed shot on the ground. The set-up chooses a duration by kind and starts
// the lifetime routine, which calls end() once the time is used up. Contacts deal dmg beside that
// clock, and a mine's contact calls end() itself, so a mine can finish before its time.
void EnSecondEffCtrl::prevInit() {
    switch (type) {
    case EnShot::banana:
        keep = bananaKeep;
        StartCoroutine(lifetime(keep, 0));
        break;
    case EnShot::flower_mine:
        // keep is not replaced here, unlike in the other two kinds, so the mine lasts as long as
        // the value it already holds.
        StartCoroutine(lifetime(keep, 0));
        break;
    case EnShot::scarecrow_shot:
        keep = fireKeep;
        if (gs) gs->makeEff(effAni::crowfire, transform().position());
        if (Animator* a = Ani()) a->SetTrigger("start");
        StartCoroutine(lifetime(keep, fireFade));
        break;
    default:
        break;
    }
}

Routine EnSecondEffCtrl::lifetime(float seconds, float fade) {
    const auto unpaused = [this] { return !gs || !gs->Pause(); };
    for (float t = 0; t < seconds;) {
        // Waiting before adding the frame's time keeps paused frames out of the sum. The fire
        // patch thus takes 2 s plus 1 s of fade, 3 s of unpaused play.
        co_await WaitUntil{unpaused};
        t += Time::deltaTime();
    }
    if (fade > 0) {
        if (Animator* a = Ani()) a->SetTrigger("end");
        for (float t = 0; t < fade;) {
            co_await WaitUntil{unpaused};
            t += Time::deltaTime();
        }
    }
    end();
}

void EnSecondEffCtrl::OnTriggerEnter(Collider& other) {
    if (!other.CompareTag(Tags::player)) return;
    ISnowman* player = gs ? gs->Player() : nullptr;
    switch (type) {
    case EnShot::banana:
        if (player) player->getDamaged(dmg, false);
        break;
    case EnShot::flower_mine:
        if (player) player->getDamaged(dmg, false);
        if (gs) gs->makeEff(effAni::mine, transform().position());
        end();
        break;
    case EnShot::scarecrow_shot:
        if (player) player->getDamaged(dmg, false);
        if (gs && player) gs->makeEff(effAni::lava, player->position());
        break;
    default:
        Log::error("잘못된 입력 : {}/{}", EnumHelper::EnumToString(type), gameObject().name());
        break;
    }
}

} // namespace pellora
