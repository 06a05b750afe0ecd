// Collider: registration with the world on enable and disable, body lookup, contact lookup.
#include "Collider.h"

#include "GameObject.h"
#include "Log.h"
#include "PhysicsWorld.h"
#include "Rigidbody.h"

#include <algorithm>

namespace pellora {

// Forgetting queues no exits and blanks the queued events that name this collider, so none is
// delivered through a dangling pointer.
Collider::~Collider() {
    // The world may already be gone when the engine shuts down; only a live one is told.
    if (world_ && findRunningSystem<PhysicsWorld>() == world_) world_->forget(*this);
}

const std::string& Collider::tag() const {
    return gameObject().tag();
}
bool Collider::CompareTag(std::string_view tag) const {
    return gameObject().CompareTag(tag);
}
int Collider::layer() const {
    return gameObject().layer();
}

bool Collider::IsTouching(const Collider& other) const {
    return std::any_of(contacts_.begin(), contacts_.end(),
                       [&](const Contact& c) { return c.other == &other; });
}

// Matching `solid` too lets a change of isTrigger end one contact and begin another. The pointer
// goes into contacts_, so adding or erasing contacts can invalidate it.
Collider::Contact* Collider::findContact(const Collider* other, bool solid) {
    for (Contact& c : contacts_)
        if (c.other == other && c.solid == solid) return &c;
    return nullptr;
}

// Walks from the collider's own object up to the root, so the nearest enabled body wins; finding
// none leaves null, which the world treats as static.
void Collider::refreshBody() {
    body_ = nullptr;
    for (Transform* t = &transform(); t; t = t->parent()) {
        for (const auto& component : t->gameObject().components())
            if (auto* body = KindMatch<Rigidbody>::cast(component.get()); body && body->enabled()) {
                body_ = body;
                return;
            }
    }
}

void Collider::OnEnable() {
    PhysicsWorld* world = PhysicsWorld::instance();
    if (!world) {
        Log::error("collider on {} has no engine to join", gameObject().name());
        return;
    }
    world->add(*this);
}

void Collider::OnDisable() {
    // Queues the exits for both sides; world_ stays set, so the destructor can still reach the
    // world.
    if (world_) world_->remove(*this, true);
}

Vector2 Collider::worldCenter() const {
    return transform().TransformPoint(Vector3(offset)).xy();
}

} // namespace pellora
