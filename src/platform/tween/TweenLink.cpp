// TweenLink: kills its object's tweens when the object is hidden or freed.
#include "TweenLink.h"

#include "Engine.h"
#include "GameObject.h"
#include "TweenSystem.h"

namespace pellora {

// Both only look the system up: with none there is nothing to kill.
TweenLink::~TweenLink() {
    if (TweenSystem* system = findRunningSystem<TweenSystem>()) system->ownerGone(gameObject(), true);
}

void TweenLink::OnDisable() {
    if (TweenSystem* system = findRunningSystem<TweenSystem>()) system->ownerGone(gameObject(), false);
}

} // namespace pellora
