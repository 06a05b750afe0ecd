// BaseProjControl: aiming, release and the shared hubs of the snowman's shots.
#include "player/BaseProjControl.h"

#include "foundation/IGameScene.h"
#include "foundation/SoundManager.h"
#include "platform/GameObject.h"
#include "platform/Random.h"

#include <cmath>

namespace pellora {

void BaseProjControl::fixedInit(IGameScene& g, PlayerCtrl* owner) {
    gs = &g;
    player = owner;
    whenFixedInit();
}

void BaseProjControl::setTarget(Vector3 target, float addAngle, bool rand) {
    const Vector3 d = target - transform().position();
    const float a = std::atan2(d.x, d.y) * 57.29578f;
    if (rand) addAngle = Random::Range(-addAngle, addAngle);
    // The engine turns counter-clockwise for positive degrees; the aim is clockwise.
    transform().setRotation(-(a + addAngle));
}

void BaseProjControl::repeatInit(float, float, float, float) {}

void BaseProjControl::Destroy() {
    preDestroy();
    transform().setLocalRotation(0);
}

void BaseProjControl::onPause(bool) {}

bool BaseProjControl::running() const {
    return gs && !gs->Pause();
}

void BaseProjControl::playShotSound() const {
    if (SoundManager::instance()) SoundManager::instance()->PlaySFX(SFX::shot);
}

} // namespace pellora
