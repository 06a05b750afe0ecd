// Rigidbody: makes an object and the colliders under it one body that physics may move.
//
// A dynamic body is pushed out of the solids it overlaps: fully out of static and kinematic
// ones, and out of other dynamic bodies in inverse proportion to the masses. A kinematic body is
// moved only by game code, pushes dynamic bodies and receives contacts like any other. Colliders
// without a Rigidbody above them are static. Bodies have no velocity or gravity: the game moves
// them by setting positions and the world only resolves the overlaps, in the physics phase.
//
// Owned by its GameObject.
#pragma once

#include "platform/Component.h"

#include <cstdint>

namespace pellora {

enum class BodyType { dynamic, kinematic };

class Rigidbody final : public Behaviour {
public:
    ~Rigidbody() override;

    BodyType bodyType = BodyType::dynamic;
    // Share of the push between two dynamic bodies; a heavier body moves less.
    float mass = 1;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    std::uint32_t stamp_ = 0; // step that last numbered this body
    std::int32_t index_ = -1; // its number in that step
};

} // namespace pellora
