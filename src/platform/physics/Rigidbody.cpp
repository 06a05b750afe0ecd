// Rigidbody: tells the world when bodies appear or vanish, so colliders find their body again.
#include "Rigidbody.h"

#include "Engine.h"
#include "PhysicsWorld.h"

namespace pellora {

Rigidbody::~Rigidbody() {
    if (auto* world = findRunningSystem<PhysicsWorld>()) world->bodyGone(*this);
}

void Rigidbody::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::instance()) world->bodyToggled(*this);
}

void Rigidbody::OnDisable() {
    if (PhysicsWorld* world = PhysicsWorld::instance()) world->bodyToggled(*this);
}

} // namespace pellora
