// SsuddenAppearCtrl: the shared pause and release of the thunder strike and the ice wall.
#include "player/SsuddenAppearCtrl.h"

#include "platform/GameObject.h"
#include "platform/anim/Animator.h"

namespace pellora {

void SsuddenAppearCtrl::setting(IGameScene& g) {
    gs = &g;
}

void SsuddenAppearCtrl::onPause(bool bl) {
    if (ani) ani->setSpeed(bl ? 0.0f : 1.0f);
}

void SsuddenAppearCtrl::Destroy() {
    preDestroy();
}

} // namespace pellora
