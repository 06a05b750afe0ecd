// Collider: the shape an object touches others with, a trigger or a solid.
//
// A collider takes part in physics while it is enabled on an object active in the hierarchy: it
// registers with the scene's PhysicsWorld when enabled and leaves it when disabled, hidden or
// destroyed. Hiding a collider ends all of its contacts at once; the exits are delivered to the
// other side in the next physics phase (or dropped if this collider is freed first), and a
// collider shown again starts with no contacts.
//
// Its body is the nearest enabled Rigidbody on its object or a parent: without one the collider
// is static (it is never moved). Contact hooks (OnTriggerEnter/Exit, OnCollisionEnter/Exit) go to
// the active behaviours of the collider's object and of the body's object when that is another.
// The tags that tell contacts apart are the GameObject tags (see Tags.h); the layers are the
// GameObject layers, filtered by the world's collision matrix.
//
// Owned by its GameObject; the world only points at it. Geometry is read in the physics phase.
#pragma once

#include "Shapes.h"
#include "platform/BlockPool.h"
#include "platform/Component.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pellora {

class PhysicsWorld;
class Rigidbody;

class Collider : public Behaviour {
public:
    ~Collider() override;

    // Triggers report overlaps and never push; solids are separated and report collisions.
    bool isTrigger = false;
    // Centre of the shape in the object's local space.
    Vector2 offset{};

    virtual ColliderShape shape() const = 0;
    // The shape in world space now: position, rotation and scale of the object applied.
    virtual WorldShape worldShape() const = 0;

    Rigidbody* attachedRigidbody() const { return body_; }
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;
    int layer() const;
    // True while this collider and `other` are in a delivered contact.
    bool IsTouching(const Collider& other) const;
    std::size_t contactCount() const { return contacts_.size(); }

    // Finds the body again; the world does it on enable and when a Rigidbody comes or goes, so
    // only a re-parented collider that stays enabled needs this.
    void refreshBody();

    void OnEnable() final;
    void OnDisable() final;

protected:
    Vector2 worldCenter() const;

private:
    friend class PhysicsWorld;
    struct Contact {
        Collider* other;
        // The contact's slot in the world's table of the last step that found each overlap: one
        // slot shared by both sides, so the search for ended contacts reads neither collider's
        // place in the world unless the contact did end.
        std::uint32_t seen;
        bool solid; // a collision (both solid) rather than a trigger contact
    };
    Contact* findContact(const Collider* other, bool solid);

    PhysicsWorld* world_ = nullptr;
    Rigidbody* body_ = nullptr;
    std::size_t slot_ = SIZE_MAX; // index in the world's active list
    std::uint32_t epoch_ = 0;     // bumped on every enable and disable
    // Each contact is held by both colliders. The list's memory comes from the BlockPool and goes
    // back to it when the collider leaves the world, so a pooled collider shown again reuses the
    // memory others gave back instead of allocating.
    std::vector<Contact, PoolAllocator<Contact>> contacts_;
};

} // namespace pellora
