// TweenLink: kills its object's tweens when the object is hidden or freed.
#include "TweenLink.h"

#include "Engine.h"
#include "GameObject.h"
#include "TweenSystem.h"

namespace pellora {

namespace {
// Never makes the system: with none there is nothing to kill.
TweenSystem* existingSystem() {
    Engine* engine = Engine::current();
    return engine ? engine->system<TweenSystem>() : nullptr;
}
} // namespace

TweenLink::~TweenLink() {
    if (TweenSystem* system = existingSystem()) system->ownerGone(gameObject(), true);
}

void TweenLink::OnDisable() {
    if (TweenSystem* system = existingSystem()) system->ownerGone(gameObject(), false);
}

} // namespace pellora
