// CircleCollider: a circle of `radius` world units around the object (plus offset). The radius
// follows the larger of the object's two world scale factors.
#pragma once

#include "Collider.h"

namespace pellora {

class CircleCollider final : public Collider {
public:
    float radius = 0.5f;

    ColliderShape shape() const override { return ColliderShape::circle; }
    WorldShape worldShape() const override;
};

} // namespace pellora
