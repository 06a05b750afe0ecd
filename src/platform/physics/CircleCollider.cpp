// CircleCollider: its world circle (see CircleCollider.h).
#include "CircleCollider.h"

#include "GameObject.h"

#include <algorithm>
#include <cmath>

namespace pellora {

WorldShape CircleCollider::worldShape() const {
    const Vector3 scale = transform().lossyScale();
    WorldShape s;
    s.kind = ColliderShape::circle;
    s.center = worldCenter();
    // The absolute values keep a mirrored object's radius positive: scale (-2, 1) with radius 0.5
    // gives 1, not 0.5.
    s.radius = radius * std::max(std::abs(scale.x), std::abs(scale.y));
    return s;
}

} // namespace pellora
