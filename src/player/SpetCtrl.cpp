// SpetCtrl: the run's hooks into the pet.
#include "player/SpetCtrl.h"

#include "platform/GameObject.h"

namespace pellora {

void SpetCtrl::Init(IGameScene& g, std::function<void()> up) {
    gs = &g;
    maxup = std::move(up);
    gameObject().SetActive(false);
}

// Seam: freezes the pet's animation and shots.
void SpetCtrl::onPause(bool) {}

} // namespace pellora
