// shield: the run's hooks into the ice shield.
#include "player/shield.h"

#include "platform/GameObject.h"

namespace pellora {

void shield::FixedInit(IGameScene& g) {
    gs = &g;
    isUse = false;
}

// Seam: raises the shield with `hp` hit points; `dest` runs when it breaks.
void shield::repeatInit(float, std::function<void()>) {}

// Seam: takes a hit on the shield's own hit points.
void shield::getDamage(float) {}

void shield::Destroy() {
    isUse = false;
    gameObject().SetActive(false);
}

} // namespace pellora
