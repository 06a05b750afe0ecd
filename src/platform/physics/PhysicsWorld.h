// PhysicsWorld: the contacts between colliders, stepped in FramePhase::physics.
//
// One world per engine, created on first use by the first collider enabled (instance()). Each
// step it:
//   1. delivers the exits of contacts ended by hiding since the last step;
//   2. reads the world shape of every active collider and finds candidate pairs with the grid
//      (BroadPhase), skipping pairs of one object or one body, pairs whose layers do not collide
//      and pairs of two static solids;
//   3. pushes dynamic bodies out of the solids they overlap (a few relaxation passes, static and
//      kinematic bodies never move) and writes the new positions to the body transforms;
//   4. compares the overlaps with the contacts it holds and delivers exits, then enters: trigger
//      contacts (either side a trigger) start on overlap and end when apart; collisions (both
//      solid) start on touching and end when more than `contactSlop` apart, so a pair the push
//      left exactly touching stays in contact instead of flickering;
//   5. delivers exits caused by handlers that hid colliders during the step.
// Handlers may hide, destroy or create colliders and bodies: events work on a snapshot and each
// is checked against the current state before it is delivered, so an enter is dropped when
// either side was hidden since the overlap was found, and an exit is delivered once. Objects
// are freed only at the end of a frame, so every collider named in an event is still valid.
//
// Enter and exit each fire once per contact, on both sides. The world owns no collider.
#pragma once

#include "BroadPhase.h"
#include "Shapes.h"
#include "platform/Engine.h"

#include <cstdint>
#include <vector>

namespace pellora {

class Collider;
class Rigidbody;
class Transform;

class PhysicsWorld final : public FrameSystem {
public:
    static constexpr int kLayerCount = 32;
    static constexpr FramePhase phase = FramePhase::physics;

    PhysicsWorld();
    ~PhysicsWorld() override;

    // The running engine's world, made on first use (runningSystem, see Engine.h); nullptr
    // without an engine.
    static PhysicsWorld* instance();

    void step() override;

    // Collision matrix of GameObject layers (all pairs collide by default).
    void setLayerCollision(int layerA, int layerB, bool collide);
    bool layersCollide(int layerA, int layerB) const;

    // Grid cell size in world units (about the diameter of the common bodies).
    void setCellSize(float size) { broadPhase_.setCellSize(size); }
    float cellSize() const { return broadPhase_.cellSize(); }
    // Relaxation passes of the separation; more passes settle dense crowds faster.
    void setIterations(int passes) { iterations_ = passes < 1 ? 1 : passes; }
    int iterations() const { return iterations_; }
    // Gap (world units) within which two solids still count as touching.
    static constexpr float contactSlop = 0.01f;

    // Active colliders whose shape overlaps the circle, on layers in `layerMask` (bit per layer).
    // A linear scan over the active colliders: meant for occasional area queries.
    std::vector<Collider*> OverlapCircle(Vector2 center, float radius, std::uint32_t layerMask = ~0u) const;

    std::size_t colliderCount() const { return active_.size(); }
    // Candidate pairs and contacts of the last step, for tuning and benchmarks.
    std::size_t lastPairCount() const { return pairs_.size(); }

private:
    friend class Collider;
    friend class Rigidbody;
    enum class EventKind { triggerEnter, triggerExit, collisionEnter, collisionExit };
    struct Event {
        Collider* a;
        Collider* b;
        std::uint32_t epochA, epochB;
        bool solid;
    };
    struct Candidate {
        std::uint32_t a, b;
        bool solid; // both solid
    };

    // Collider side.
    void add(Collider& collider);
    void remove(Collider& collider, bool deliverExits);
    void forget(Collider& collider);
    // A body was enabled or disabled: at the next step the registered colliders at and under its
    // object find theirs again (a collider's body is on its own object or a parent, so no other
    // collider can change). A body destroyed makes every collider look again.
    void bodyToggled(const Rigidbody& body);
    void bodyGone(const Rigidbody& body);
    void refreshBodies();

    void gather();
    void separate();
    float weight(std::uint32_t collider) const;     // its body's inverse mass; 0 for static or kinematic
    void addPush(std::uint32_t i, std::uint32_t j); // queues the pair for the separation
    void detect();
    void deliverPending();
    void deliver(Collider& self, Collider& other, EventKind kind);
    void unlink(Collider& a, Collider& b, bool solid);
    // A slot in seen_ for a new contact of `a` and `b`, stamped with this step; and its return.
    std::uint32_t takeSeen(Collider& a, Collider& b, bool solid);
    void releaseSeen(std::uint32_t slot);
    // Deepest overlap (world units) below which the separation stops early.
    static constexpr float kSettled = 1e-3f;

    std::vector<Collider*> active_;
    std::uint32_t layerMasks_[kLayerCount];
    BroadPhase broadPhase_;
    int iterations_ = 8;
    std::uint32_t stepId_ = 0;
    std::vector<const Rigidbody*> toggled_; // bodies enabled or disabled since the last step
    bool bodiesGone_ = false;

    // Per-step scratch, indexed like active_ (reused, never shrunk).
    std::vector<WorldShape> shapes_;
    std::vector<Aabb> bounds_;
    std::vector<BroadPhase::Filter> filters_; // the object (or body) and layer of each collider
    std::vector<std::int32_t> bodyOf_;        // index into bodies_, or -1 for static
    std::vector<std::uint8_t> trigger_;       // whether each collider is a trigger
    std::vector<Rigidbody*> bodies_;
    std::vector<float> inverseMass_; // per body; 0 for kinematic
    std::vector<Vector2> bodyShift_; // per body, accumulated by the separation
    std::vector<BroadPhase::Pair> pairs_;
    std::vector<Candidate> candidates_;
    struct Push {
        std::uint32_t a, b;
        std::int32_t bodyA, bodyB; // slots in bodyShift_ (the last one, zero, for no body)
        float weightA, weightB;
        float total, inverse;     // the weights' sum, and its exact inverse when it has one (else 0)
        Vector2 centerA, centerB; // the centres before the separation
        float radiusA, radiusB;
        bool circles; // both circles: the pair's own fields are all a push reads
    };
    std::vector<Push> movablePairs_, fixedPairs_; // the separable candidates, split
    // One pass of pushes over `pushes`; answers the deepest overlap met.
    float pushAll(const std::vector<Push>& pushes);
    float pushShapes(const Push& push); // a pair with a box
    std::vector<Event> enters_, exits_;
    std::vector<Event> pending_; // exits of hidden colliders, awaiting delivery
    // Per contact: the last step that found its overlap (kFree for a slot no contact holds), and
    // its two sides; the slots of ended contacts wait in freeSeen_ for the next ones.
    static constexpr std::uint32_t kFree = ~0u;
    struct Held {
        Collider* a;
        Collider* b;
        bool solid;
    };
    std::vector<std::uint32_t> seen_;
    std::vector<Held> held_;
    std::vector<std::uint32_t> freeSeen_;
    struct Ended {
        std::size_t lowerSlot, place; // the side in the lower slot, the contact's place in its list
        Collider* lower;
        Collider* other;
        bool solid;
    };
    std::vector<Ended> ended_;
    std::vector<Behaviour*> receivers_;
    std::vector<const Transform*> subtree_; // refreshBodies' walk
};

} // namespace pellora
