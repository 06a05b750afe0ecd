// BoxCollider: its world box (see BoxCollider.h).
#include "BoxCollider.h"

#include "GameObject.h"

#include <cmath>

namespace pellora {

WorldShape BoxCollider::worldShape() const {
    const Vector3 scale = transform().lossyScale();
    const float degrees = transform().rotation();
    WorldShape s;
    s.kind = ColliderShape::box;
    s.center = worldCenter();
    // The absolute value keeps the half sizes positive under a mirroring scale: size 2 at scale -3
    // gives 3.
    s.halfSize = {std::abs(size.x * scale.x) * 0.5f, std::abs(size.y * scale.y) * 0.5f};
    // The axes stay unit length, since the scale is already in halfSize.
    s.axisX = Vector2::rotate({1, 0}, degrees);
    s.axisY = Vector2::rotate({0, 1}, degrees);
    return s;
}

} // namespace pellora
