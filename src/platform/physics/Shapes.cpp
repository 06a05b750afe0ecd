// Shapes: circle and oriented-box overlap tests with signed depth (see Shapes.h).
#include "Shapes.h"

#include <algorithm>
#include <cmath>

namespace pellora {

// Half extents of the rotated box: each axis adds the absolute value of its component times its
// half size. With half sizes (2, 1) turned a quarter turn, ex is 1 and ey is 2.
Aabb WorldShape::boxBounds() const {
    const float ex = std::abs(axisX.x) * halfSize.x + std::abs(axisY.x) * halfSize.y;
    const float ey = std::abs(axisX.y) * halfSize.x + std::abs(axisY.y) * halfSize.y;
    return {{center.x - ex, center.y - ey}, {center.x + ex, center.y + ey}};
}

namespace {

// Normal points from the box to the circle.
Penetration boxCircle(const WorldShape& box, const WorldShape& circle) {
    const Vector2 d = circle.center - box.center;
    const Vector2 local{Vector2::dot(d, box.axisX), Vector2::dot(d, box.axisY)};
    const Vector2 h = box.halfSize;
    Penetration p;
    // The edges count as inside, so a centre exactly on a face never reaches the division by
    // `dist` below, which would be zero there.
    if (std::abs(local.x) <= h.x && std::abs(local.y) <= h.y) {
        // Centre inside: leave through the nearest face.
        const float fx = h.x - std::abs(local.x);
        const float fy = h.y - std::abs(local.y);
        // With h (2, 1), local (1.5, 0) and radius 0.5, fx is 0.5 and fy is 1, so the circle
        // leaves along +x by 1. A tie takes the y axis.
        if (fx < fy) {
            p.normal = box.axisX * (local.x < 0 ? -1.f : 1.f);
            p.depth = fx + circle.radius;
        } else {
            p.normal = box.axisY * (local.y < 0 ? -1.f : 1.f);
            p.depth = fy + circle.radius;
        }
        return p;
    }
    // Clamping gives the box point nearest the centre. With h (2, 1) and local (5, 5) that is (2,
    // 1), so `away` is (3, 4) and `dist` 5; radius 6 gives depth 1.
    const Vector2 closest{std::clamp(local.x, -h.x, h.x), std::clamp(local.y, -h.y, h.y)};
    const Vector2 away = local - closest;
    const float dist = away.magnitude();
    const Vector2 n = away / dist; // dist > 0: the centre is outside
    p.normal = box.axisX * n.x + box.axisY * n.y;
    p.depth = circle.radius - dist;
    return p;
}

// Half the length of the box's shadow on `axis`, which must be a unit vector for the result to be
// in world units.
float projectedRadius(const WorldShape& box, Vector2 axis) {
    return std::abs(Vector2::dot(box.axisX, axis)) * box.halfSize.x +
           std::abs(Vector2::dot(box.axisY, axis)) * box.halfSize.y;
}

Penetration boxBox(const WorldShape& a, const WorldShape& b) {
    const Vector2 d = b.center - a.center;
    const Vector2 axes[4] = {a.axisX, a.axisY, b.axisX, b.axisY};
    Penetration best;
    best.depth = INFINITY;
    for (const Vector2& axis : axes) {
        const float dist = Vector2::dot(d, axis);
        const float overlap = projectedRadius(a, axis) + projectedRadius(b, axis) - std::abs(dist);
        // The strict comparison keeps the earlier axis on a tie, so the axes of `a` win over equal
        // ones of `b`.
        if (overlap < best.depth) {
            best.depth = overlap;
            // Turned to point from `a` to `b`; concentric boxes have `dist` 0 and keep the axis as
            // it is.
            best.normal = dist < 0 ? -axis : axis;
        }
    }
    return best;
}

} // namespace

Penetration penetration(const WorldShape& a, const WorldShape& b) {
    if (a.kind == ColliderShape::circle && b.kind == ColliderShape::circle)
        return circlePenetration(a.center, a.radius, b.center, b.radius);
    if (a.kind == ColliderShape::box && b.kind == ColliderShape::box) return boxBox(a, b);
    if (a.kind == ColliderShape::box) return boxCircle(a, b);
    // boxCircle takes the box first, so its normal runs from `b` to `a` here and is negated; the
    // depth is the same either way.
    Penetration p = boxCircle(b, a);
    p.normal = -p.normal;
    return p;
}

} // namespace pellora
