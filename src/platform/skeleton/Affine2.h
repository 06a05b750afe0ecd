// Affine2: a 2D affine map (x' = a x + c y + tx, y' = b x + d y + ty), the world transform of a
// bone or an attachment. Plain value, composed right to left like matrices.
#pragma once

#include "../Math.h"

namespace pellora {

struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    // Translation, then rotation (degrees counter-clockwise), then scale, applied to a point as
    // scale first: the usual local transform of a bone.
    static Affine2 fromTRS(float x, float y, float degrees, float scaleX, float scaleY) {
        float r = degrees * kDeg2Rad, cs = std::cos(r), sn = std::sin(r);
        return {cs * scaleX, sn * scaleX, -sn * scaleY, cs * scaleY, x, y};
    }
    Affine2 operator*(const Affine2& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Vector2 apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    float determinant() const { return a * d - b * c; }
};

} // namespace pellora
