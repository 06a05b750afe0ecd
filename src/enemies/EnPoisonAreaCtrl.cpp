// EnPoisonAreaCtrl: the cloud's presence flag and its poison refresh.
#include "enemies/EnPoisonAreaCtrl.h"

#include "foundation/IGameScene.h"
#include "foundation/ISnowman.h"
#include "foundation/dotDmg.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Tags.h"

namespace pellora {

// Poisons the player at intervals rather than on contact: the trigger callbacks only flip
// onPlayer, and the loop started by Init polls that flag.
void EnPoisonAreaCtrl::Init(IGameScene& g) {
    gs = &g;
    player = g.Player();
    onPlayer = false;
    StartCoroutine(check());
}

Routine EnPoisonAreaCtrl::check() {
    while (true) {
        co_await WaitForSeconds{refresh};
        // The flag is read after the wait, so leaving during a wait cancels the refresh at its
        // end.
        if (onPlayer && player) player->DotDmg().setDotDmg(rate, duration);
    }
}

void EnPoisonAreaCtrl::OnTriggerEnter(Collider& other) {
    if (other.CompareTag(Tags::player)) onPlayer = true;
}

void EnPoisonAreaCtrl::OnTriggerExit(Collider& other) {
    if (other.CompareTag(Tags::player)) onPlayer = false;
}

} // namespace pellora
