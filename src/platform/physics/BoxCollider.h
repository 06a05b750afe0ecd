// BoxCollider: a box of `size` world units centred on the object (plus offset), turned with the
// object's world rotation and stretched by its world scale.
#pragma once

#include "Collider.h"

namespace pellora {

class BoxCollider final : public Collider {
public:
    Vector2 size{1, 1};

    ColliderShape shape() const override { return ColliderShape::box; }
    WorldShape worldShape() const override;
};

} // namespace pellora
