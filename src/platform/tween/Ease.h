// Ease: the curves that shape a tween's progress, from the usual families (sine, quad, cubic,
// circular, back). Each maps 0 to 0 and 1 to exactly 1, so a finished tween lands on its end
// value; the back curves overshoot (out-back) or pull back first (in-back) in between.
#pragma once

namespace pellora {

enum class Ease {
    linear,
    inSine,
    outSine,
    inOutSine,
    inQuad,
    outQuad,
    inOutQuad,
    inCubic,
    outCubic,
    inOutCubic,
    inCirc,
    outCirc,
    inOutCirc,
    inBack,
    outBack,
    inOutBack,
};

// Eased progress for linear progress t in [0, 1] (clamped).
float evaluateEase(Ease ease, float t);

} // namespace pellora
