#include "Math.h"

namespace pellora {

float Vector2::signedAngle(Vector2 from, Vector2 to) {
    float angle = std::atan2(from.x * to.y - from.y * to.x, from.x * to.x + from.y * to.y) * kRad2Deg;
    return angle <= -180.f ? 180.f : angle;
}

Vector2 Vector2::rotate(Vector2 v, float degrees) {
    // Most objects are never turned: no sine and cosine for them (the same answer but for the
    // sign of a zero).
    if (degrees == 0) return v;
    float r = degrees * kDeg2Rad, c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

} // namespace pellora
