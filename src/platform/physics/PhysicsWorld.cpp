// PhysicsWorld: registration, the step (gather, broad phase, separation, contact diff) and the
// delivery of contact events (see PhysicsWorld.h).
#include "PhysicsWorld.h"

#include "Collider.h"
#include "GameObject.h"
#include "Log.h"
#include "Rigidbody.h"

#include <algorithm>
#include <bit>

namespace pellora {

PhysicsWorld::PhysicsWorld() {
    std::fill(std::begin(layerMasks_), std::end(layerMasks_), ~0u);
}

PhysicsWorld::~PhysicsWorld() {
    for (Collider* c : active_) {
        c->world_ = nullptr;
        c->slot_ = SIZE_MAX;
        c->contacts_.clear();
    }
}

PhysicsWorld* PhysicsWorld::instance() {
    return runningSystem<PhysicsWorld>();
}

// ---- Layers -------------------------------------------------------------------------------

namespace {
bool validLayer(int layer) {
    return layer >= 0 && layer < PhysicsWorld::kLayerCount;
}
} // namespace

void PhysicsWorld::setLayerCollision(int layerA, int layerB, bool collide) {
    if (!validLayer(layerA) || !validLayer(layerB)) {
        Log::warn("layer collision {} / {} ignored: layers are 0..{}", layerA, layerB, kLayerCount - 1);
        return;
    }
    const auto bitA = 1u << layerA, bitB = 1u << layerB;
    auto& maskA = layerMasks_[layerA];
    auto& maskB = layerMasks_[layerB];
    maskA = collide ? (maskA | bitB) : (maskA & ~bitB);
    maskB = collide ? (maskB | bitA) : (maskB & ~bitA);
}

bool PhysicsWorld::layersCollide(int layerA, int layerB) const {
    // Layers outside the matrix meet everything rather than silently nothing.
    if (!validLayer(layerA) || !validLayer(layerB)) return true;
    return (layerMasks_[layerA] >> layerB) & 1u;
}

// ---- Registration -------------------------------------------------------------------------

void PhysicsWorld::add(Collider& collider) {
    if (collider.slot_ < active_.size() && active_[collider.slot_] == &collider) return;
    collider.world_ = this;
    collider.slot_ = active_.size();
    collider.contacts_.clear();
    ++collider.epoch_;
    collider.refreshBody();
    active_.push_back(&collider);
}

std::uint32_t PhysicsWorld::takeSeen(Collider& a, Collider& b, bool solid) {
    std::uint32_t slot;
    if (freeSeen_.empty()) {
        slot = static_cast<std::uint32_t>(seen_.size());
        seen_.push_back(stepId_);
        held_.push_back({&a, &b, solid});
    } else {
        slot = freeSeen_.back();
        freeSeen_.pop_back();
        seen_[slot] = stepId_;
        held_[slot] = {&a, &b, solid};
    }
    return slot;
}

void PhysicsWorld::releaseSeen(std::uint32_t slot) {
    seen_[slot] = kFree;
    freeSeen_.push_back(slot);
}

void PhysicsWorld::unlink(Collider& a, Collider& b, bool solid) {
    if (const Collider::Contact* held = a.findContact(&b, solid)) releaseSeen(held->seen);
    std::erase_if(a.contacts_, [&](const Collider::Contact& c) { return c.other == &b && c.solid == solid; });
    std::erase_if(b.contacts_, [&](const Collider::Contact& c) { return c.other == &a && c.solid == solid; });
}

void PhysicsWorld::remove(Collider& collider, bool deliverExits) {
    if (collider.slot_ >= active_.size() || active_[collider.slot_] != &collider) return;
    for (const Collider::Contact& contact : collider.contacts_) {
        Collider& other = *contact.other;
        releaseSeen(contact.seen);
        std::erase_if(other.contacts_, [&](const Collider::Contact& c) {
            return c.other == &collider && c.solid == contact.solid;
        });
        if (deliverExits) pending_.push_back({&collider, &other, 0, 0, contact.solid});
    }
    decltype(collider.contacts_)().swap(collider.contacts_);
    const std::size_t slot = collider.slot_;
    active_[slot] = active_.back();
    active_[slot]->slot_ = slot;
    active_.pop_back();
    collider.slot_ = SIZE_MAX;
    ++collider.epoch_; // the body is kept: queued exits still reach the body's object
}

void PhysicsWorld::forget(Collider& collider) {
    remove(collider, false);
    // Events still naming the collider are dropped: it is about to be freed.
    for (auto* events : {&pending_, &enters_, &exits_})
        for (Event& e : *events)
            if (e.a == &collider || e.b == &collider) e.a = e.b = nullptr;
    collider.world_ = nullptr;
}

void PhysicsWorld::bodyToggled(const Rigidbody& body) {
    if (std::find(toggled_.begin(), toggled_.end(), &body) == toggled_.end()) toggled_.push_back(&body);
}

void PhysicsWorld::bodyGone(const Rigidbody& body) {
    std::erase(toggled_, &body);
    for (Collider* c : active_)
        if (c->body_ == &body) c->body_ = nullptr;
    for (const Event& e : pending_)
        for (Collider* c : {e.a, e.b})
            if (c && c->body_ == &body) c->body_ = nullptr;
    bodiesGone_ = true;
}

void PhysicsWorld::refreshBodies() {
    if (bodiesGone_) {
        for (Collider* c : active_)
            c->refreshBody();
    } else {
        for (const Rigidbody* body : toggled_) {
            subtree_.assign(1, &body->transform());
            for (std::size_t i = 0; i < subtree_.size(); ++i) {
                const Transform& t = *subtree_[i];
                subtree_.insert(subtree_.end(), t.children().begin(), t.children().end());
                for (const auto& component : t.gameObject().components())
                    if (auto* c = KindMatch<Collider>::cast(component.get());
                        c && c->slot_ < active_.size() && active_[c->slot_] == c)
                        c->refreshBody();
            }
        }
    }
    bodiesGone_ = false;
    toggled_.clear();
}

// ---- Step ---------------------------------------------------------------------------------

void PhysicsWorld::step() {
    ++stepId_;
    refreshBodies();
    deliverPending();
    gather();
    broadPhase_.findPairs(bounds_, filters_, pairs_);
    candidates_.clear();
    movablePairs_.clear();
    fixedPairs_.clear();
    // The grid's filter has already dropped pairs of one object and of layers that never meet.
    for (const auto& [i, j] : pairs_) {
        if (bodyOf_[i] >= 0 && bodyOf_[i] == bodyOf_[j]) continue;
        const bool solid = !trigger_[i] && !trigger_[j];
        if (solid && bodyOf_[i] < 0 && bodyOf_[j] < 0) continue; // two static solids never meet
        candidates_.push_back({i, j, solid});
        // Both solid and one of them dynamic: a pair the separation pushes apart.
        if (solid && (weight(i) > 0 || weight(j) > 0)) addPush(i, j);
    }
    separate();
    detect();

    for (std::size_t k = 0; k < exits_.size(); ++k) {
        const Event e = exits_[k];
        if (!e.a || !e.b || !e.a->findContact(e.b, e.solid)) continue; // already ended by a hide
        unlink(*e.a, *e.b, e.solid);
        const EventKind kind = e.solid ? EventKind::collisionExit : EventKind::triggerExit;
        deliver(*e.a, *e.b, kind);
        deliver(*e.b, *e.a, kind);
    }
    for (std::size_t k = 0; k < enters_.size(); ++k) {
        const Event e = enters_[k];
        if (!e.a || !e.b || e.a->epoch_ != e.epochA || e.b->epoch_ != e.epochB) continue; // hidden since
        if (e.a->findContact(e.b, e.solid)) continue;
        const std::uint32_t seen = takeSeen(*e.a, *e.b, e.solid);
        e.a->contacts_.push_back({e.b, seen, e.solid});
        e.b->contacts_.push_back({e.a, seen, e.solid});
        const EventKind kind = e.solid ? EventKind::collisionEnter : EventKind::triggerEnter;
        deliver(*e.a, *e.b, kind);
        deliver(*e.b, *e.a, kind);
    }
    enters_.clear();
    exits_.clear();
    deliverPending();
}

void PhysicsWorld::gather() {
    const std::size_t n = active_.size();
    shapes_.resize(n);
    bounds_.resize(n);
    filters_.resize(n);
    bodyOf_.resize(n);
    trigger_.resize(n);
    bodies_.clear();
    inverseMass_.clear();
    for (std::size_t i = 0; i < n; ++i) {
        const Collider& c = *active_[i];
        shapes_[i] = c.worldShape();
        Aabb box = shapes_[i].bounds();
        // Inflated by the slop so pairs resting just apart stay candidates for the contact test.
        box.min -= Vector2{contactSlop, contactSlop};
        box.max += Vector2{contactSlop, contactSlop};
        bounds_[i] = box;
        trigger_[i] = c.isTrigger;
        Rigidbody* body = c.body_;
        // Layers outside the matrix meet everything (layersCollide): every group bit, a full mask.
        const int layer = c.layer();
        const bool inMatrix = validLayer(layer);
        filters_[i] = {&c.gameObject(), inMatrix ? 1u << layer : ~0u, inMatrix ? layerMasks_[layer] : ~0u};
        if (!body) {
            bodyOf_[i] = -1;
            continue;
        }
        if (body->stamp_ != stepId_) {
            body->stamp_ = stepId_;
            body->index_ = static_cast<std::int32_t>(bodies_.size());
            bodies_.push_back(body);
            const bool dynamic = body->bodyType == BodyType::dynamic;
            inverseMass_.push_back(dynamic ? 1.f / std::max(body->mass, 1e-4f) : 0.f);
        }
        bodyOf_[i] = body->index_;
    }
}

namespace {
// The share of a push that goes to one side: depth * weight / total. When the total is a power of
// two (equal masses: 2 between two bodies, 1 against a wall) the division is a multiplication by
// its exact inverse, which rounds the same; the division's latency was most of a push's chain.
float share(float depth, float weight, float total, float inverse) {
    return inverse > 0 ? depth * weight * inverse : depth * weight / total;
}
} // namespace

float PhysicsWorld::pushShapes(const Push& c) {
    WorldShape sa = shapes_[c.a], sb = shapes_[c.b];
    sa.center += bodyShift_[static_cast<std::size_t>(c.bodyA)];
    sb.center += bodyShift_[static_cast<std::size_t>(c.bodyB)];
    const Penetration p = penetration(sa, sb);
    if (p.depth <= 0) return 0.f;
    if (c.weightA > 0)
        bodyShift_[static_cast<std::size_t>(c.bodyA)] -=
            p.normal * share(p.depth, c.weightA, c.total, c.inverse);
    if (c.weightB > 0)
        bodyShift_[static_cast<std::size_t>(c.bodyB)] +=
            p.normal * share(p.depth, c.weightB, c.total, c.inverse);
    return p.depth;
}

float PhysicsWorld::pushAll(const std::vector<Push>& pushes) {
    float deepest = 0;
    Vector2* shift = bodyShift_.data();
    for (const Push& c : pushes) {
        if (!c.circles) {
            deepest = std::max(deepest, pushShapes(c));
            continue;
        }
        // Most pairs: two circles, tested in place with the centres and radii the pair carries.
        Vector2& shiftA = shift[static_cast<std::size_t>(c.bodyA)];
        Vector2& shiftB = shift[static_cast<std::size_t>(c.bodyB)];
        const Vector2 ca = c.centerA + shiftA;
        const Vector2 cb = c.centerB + shiftB;
        if (circlesApart(ca, c.radiusA, cb, c.radiusB, 0)) continue;
        const Penetration p = circlePenetration(ca, c.radiusA, cb, c.radiusB);
        if (p.depth <= 0) continue;
        if (c.weightA > 0) shiftA -= p.normal * share(p.depth, c.weightA, c.total, c.inverse);
        if (c.weightB > 0) shiftB += p.normal * share(p.depth, c.weightB, c.total, c.inverse);
        deepest = std::max(deepest, p.depth);
    }
    return deepest;
}

float PhysicsWorld::weight(std::uint32_t collider) const {
    return bodyOf_[collider] < 0 ? 0.f : inverseMass_[static_cast<std::size_t>(bodyOf_[collider])];
}

void PhysicsWorld::addPush(std::uint32_t i, std::uint32_t j) {
    // One slot past the bodies stays zero (separate): the shift of a collider without a body, so
    // every pair reads its two shifts the same way.
    const auto still = static_cast<std::int32_t>(bodies_.size());
    const WorldShape& a = shapes_[i];
    const WorldShape& b = shapes_[j];
    Push p{i,
           j,
           bodyOf_[i] < 0 ? still : bodyOf_[i],
           bodyOf_[j] < 0 ? still : bodyOf_[j],
           weight(i),
           weight(j),
           0,
           0,
           a.center,
           b.center,
           a.radius,
           b.radius,
           a.kind == ColliderShape::circle && b.kind == ColliderShape::circle};
    p.total = p.weightA + p.weightB;
    // A power of two (no fraction bits, an exponent whose inverse is a normal float too).
    const auto bits = std::bit_cast<std::uint32_t>(p.total);
    const std::uint32_t exponent = bits >> 23;
    if ((bits & 0x7fffffu) == 0 && exponent >= 1 && exponent <= 253) p.inverse = 1.f / p.total;
    // Pairs of two movable bodies first, then against immovable ones, so each pass ends with
    // the walls and obstacles winning. Each pair keeps what its pushes read at hand for the
    // passes, in one run of memory.
    (p.weightA > 0 && p.weightB > 0 ? movablePairs_ : fixedPairs_).push_back(p);
}

void PhysicsWorld::separate() {
    const auto still = static_cast<std::int32_t>(bodies_.size());
    bodyShift_.assign(bodies_.size() + 1, Vector2{});
    auto slot = [&](std::uint32_t i) { return bodyOf_[i] < 0 ? still : bodyOf_[i]; };
    for (int pass = 0; pass < iterations_; ++pass) {
        const float movable = pushAll(movablePairs_); // first: the fixed pairs win each pass
        if (std::max(movable, pushAll(fixedPairs_)) < kSettled) break;
    }
    for (std::size_t b = 0; b < bodies_.size(); ++b) {
        const Vector2 d = bodyShift_[b];
        if (d.x == 0 && d.y == 0) continue;
        Transform& t = bodies_[b]->transform();
        t.setPosition(t.position() + Vector3(d));
    }
    for (std::size_t i = 0; i < shapes_.size(); ++i)
        shapes_[i].center += bodyShift_[static_cast<std::size_t>(slot(static_cast<std::uint32_t>(i)))];
}

void PhysicsWorld::detect() {
    enters_.clear();
    exits_.clear();
    for (const Candidate& c : candidates_) {
        Collider* a = active_[c.a];
        Collider* b = active_[c.b];
        const WorldShape& sa = shapes_[c.a];
        const WorldShape& sb = shapes_[c.b];
        const float reach = c.solid ? contactSlop : 0;
        if (sa.kind == ColliderShape::circle && sb.kind == ColliderShape::circle) {
            // Most pairs: two circles touch when their centres are closer than the radii and
            // the reach, compared squared (in double, where a float's square is exact).
            const double touch = double{sa.radius} + sb.radius + reach;
            if (double{(sb.center - sa.center).sqrMagnitude()} >= touch * touch) continue;
        } else if (penetration(sa, sb).depth <= -reach) {
            continue;
        }
        if (const Collider::Contact* held = a->findContact(b, c.solid)) {
            seen_[held->seen] = stepId_;
        } else {
            enters_.push_back({a, b, a->epoch_, b->epoch_, c.solid});
        }
    }
    // The contacts held but not seen this step ended: the table tells which, and they leave in
    // the order of their side in the lower slot, then of their place in its list.
    ended_.clear();
    for (std::uint32_t slot = 0; slot < seen_.size(); ++slot) {
        if (seen_[slot] == stepId_ || seen_[slot] == kFree) continue;
        const Held& h = held_[slot];
        Collider* lower = h.a->slot_ < h.b->slot_ ? h.a : h.b;
        Collider* other = lower == h.a ? h.b : h.a;
        const auto place =
            static_cast<std::size_t>(lower->findContact(other, h.solid) - lower->contacts_.data());
        ended_.push_back({lower->slot_, place, lower, other, h.solid});
    }
    std::sort(ended_.begin(), ended_.end(), [](const Ended& x, const Ended& y) {
        return x.lowerSlot != y.lowerSlot ? x.lowerSlot < y.lowerSlot : x.place < y.place;
    });
    for (const Ended& e : ended_)
        exits_.push_back({e.lower, e.other, 0, 0, e.solid});
}

// ---- Delivery -----------------------------------------------------------------------------

void PhysicsWorld::deliverPending() {
    // Handlers may hide more colliders; their exits join the queue and are drained here too.
    for (std::size_t k = 0; k < pending_.size(); ++k) {
        const Event e = pending_[k];
        if (!e.a || !e.b) continue;
        const EventKind kind = e.solid ? EventKind::collisionExit : EventKind::triggerExit;
        deliver(*e.a, *e.b, kind);
        deliver(*e.b, *e.a, kind);
    }
    pending_.clear();
}

void PhysicsWorld::deliver(Collider& self, Collider& other, EventKind kind) {
    // A snapshot: handlers may add components or hide objects while it is walked.
    receivers_.clear();
    auto collect = [&](const GameObject& object) {
        for (const auto& component : object.components())
            if (component->isBehaviour()) receivers_.push_back(static_cast<Behaviour*>(component.get()));
    };
    collect(self.gameObject());
    if (self.body_ && &self.body_->gameObject() != &self.gameObject()) collect(self.body_->gameObject());
    const std::size_t count = receivers_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Behaviour* r = receivers_[i];
        if (!r->isActiveAndEnabled()) continue;
        switch (kind) {
        case EventKind::triggerEnter:
            r->OnTriggerEnter(other);
            break;
        case EventKind::triggerExit:
            r->OnTriggerExit(other);
            break;
        case EventKind::collisionEnter:
            r->OnCollisionEnter(other);
            break;
        case EventKind::collisionExit:
            r->OnCollisionExit(other);
            break;
        }
    }
}

// ---- Queries ------------------------------------------------------------------------------

std::vector<Collider*> PhysicsWorld::OverlapCircle(Vector2 center, float radius,
                                                   std::uint32_t layerMask) const {
    std::vector<Collider*> found;
    WorldShape probe;
    probe.center = center;
    probe.radius = radius;
    for (Collider* c : active_) {
        const int layer = c->layer();
        if (validLayer(layer) && !((layerMask >> layer) & 1u)) continue;
        if (penetration(probe, c->worldShape()).depth > 0) found.push_back(c);
    }
    return found;
}

} // namespace pellora
