// Ease: closed forms of the curves (the common Penner set, back overshoot 1.70158).
#include "Ease.h"

#include <cmath>

namespace pellora {

namespace {
constexpr float kPi = 3.14159265358979323846f;
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;
} // namespace

float evaluateEase(Ease ease, float t) {
    // Input outside the range is pinned here, so rounding in a formula cannot show at either end,
    // and the circ curves take no root of a negative number (t = 1.2 would give 1 - 1.44).
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (ease) {
    case Ease::linear:
        return t;
    case Ease::inSine:
        return 1 - std::cos(t * kPi / 2);
    case Ease::outSine:
        return std::sin(t * kPi / 2);
    case Ease::inOutSine:
        return -(std::cos(kPi * t) - 1) / 2;
    case Ease::inQuad:
        return t * t;
    case Ease::outQuad:
        return 1 - (1 - t) * (1 - t);
    case Ease::inOutQuad:
        // The second half mirrors the first: t = 0.25 gives 0.125, and t = 0.75 gives 1 - 0.25 / 2
        // = 0.875.
        return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.f) / 2;
    case Ease::inCubic:
        return t * t * t;
    case Ease::outCubic:
        return 1 - std::pow(1 - t, 3.f);
    case Ease::inOutCubic:
        return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.f) / 2;
    case Ease::inCirc:
        return 1 - std::sqrt(1 - t * t);
    case Ease::outCirc:
        return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::inOutCirc:
        return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                        : (std::sqrt(1 - std::pow(-2 * t + 2, 2.f)) + 1) / 2;
    case Ease::inBack:
        // The square outweighs the cube early on: t = 0.5 gives about 0.338 - 0.425 = -0.088, so
        // callers must accept values below 0.
        return (kBack + 1) * t * t * t - kBack * t * t;
    case Ease::outBack: {
        const float u = t - 1;
        return 1 + (kBack + 1) * u * u * u + kBack * u * u;
    }
    case Ease::inOutBack:
        return t < 0.5f ? (std::pow(2 * t, 2.f) * ((kBackInOut + 1) * 2 * t - kBackInOut)) / 2
                        : (std::pow(2 * t - 2, 2.f) * ((kBackInOut + 1) * (t * 2 - 2) + kBackInOut) + 2) / 2;
    }
    // Reached only by a value that is no enumerator; it then runs as linear.
    return t;
}

} // namespace pellora
