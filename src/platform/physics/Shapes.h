// Shapes: the world-space geometry of colliders for one physics step and the overlap tests
// between them.
//
// Circles and oriented boxes only, which is all the field needs. Every test answers a signed
// depth along a separating normal, so the same call serves the trigger test (depth > 0), the
// contact test with its slop (depth > -slop) and the push that separates solid bodies. Box
// against box is a separating-axis test on the four face normals; when the boxes are apart its
// negative depth is the largest gap along those axes, a lower bound of the true distance, which
// is exact enough for a one-pixel contact slop.
#pragma once

#include "platform/Math.h"

namespace pellora {

enum class ColliderShape { circle, box };

struct Aabb {
    Vector2 min, max;
    bool overlaps(const Aabb& o) const {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y;
    }
};

struct WorldShape {
    ColliderShape kind = ColliderShape::circle;
    Vector2 center;
    float radius = 0;    // circles
    Vector2 halfSize;    // boxes, along their own axes
    Vector2 axisX{1, 0}; // box orientation (unit vectors)
    Vector2 axisY{0, 1};
    Aabb bounds() const {
        if (kind == ColliderShape::circle)
            return {{center.x - radius, center.y - radius}, {center.x + radius, center.y + radius}};
        return boxBounds();
    }

private:
    Aabb boxBounds() const;
};

// How deep `b` sits in `a`: `normal` is the unit direction from `a` to `b` along which moving `b`
// by `depth` (or `a` by -depth) ends the overlap. A negative depth is a gap.
struct Penetration {
    Vector2 normal{0, 1};
    float depth = 0;
};

Penetration penetration(const WorldShape& a, const WorldShape& b);

// How deep a circle at `cb` sits in one at `ca`. Coincident centres have no direction; the push
// goes along +x so the result is the same every run.
inline Penetration circlePenetration(Vector2 ca, float ra, Vector2 cb, float rb) {
    const Vector2 d = cb - ca;
    const float dist = d.magnitude();
    Penetration p;
    p.normal = dist > 1e-6f ? d / dist : Vector2{1, 0};
    p.depth = ra + rb - dist;
    return p;
}

// True when two circles of radii `ra` and `rb` at `ca` and `cb` are surely at least `gap` apart
// (gap >= 0), that is circlePenetration's depth is at most -gap: a square root and two divisions
// saved for the many candidate pairs that are apart. With no gap the answer is exact (a float's
// square in double is exact, and rounding the root keeps it at or past the reach); with a gap it
// is kept a hair wide, so a pair it does not rule out gets the full test and every answer matches.
inline bool circlesApart(Vector2 ca, float ra, Vector2 cb, float rb, float gap) {
    const float reach = ra + rb;
    const double wide = gap > 0 ? (double{reach} + gap) * (1 + 1e-5) : double{reach};
    return double{(cb - ca).sqrMagnitude()} >= wide * wide;
}
inline bool circlesApart(const WorldShape& a, const WorldShape& b, float gap) {
    return a.kind == ColliderShape::circle && b.kind == ColliderShape::circle &&
           circlesApart(a.center, a.radius, b.center, b.radius, gap);
}

} // namespace pellora
