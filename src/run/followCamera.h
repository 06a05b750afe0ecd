// followCamera: keeps the run camera on the snowman (LateUpdate, after everything has moved) and
// adds the fading shake of a boss's blow: the offset jumps `vibrato` times a second, in a direction
// turned by up to `randomness` degrees from the opposite of the last one, with a strength that
// fades to 0 over the shake.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

namespace pellora {

class followCamera : public Behaviour {
public:
    Transform* target = nullptr; // scene reference: the snowman

    void shake(float duration, float strength, int vibrato, float randomness);
    void LateUpdate() override;
    Vector3 ShakeOffset() const { return offset; }

private:
    float shakeTime = 0, shakeDuration = 0, shakeStrength = 0, shakeRandomness = 0;
    float stepTime = 0, stepLength = 0;
    Vector2 lastDir{1, 0};
    Vector3 offset{};
};

} // namespace pellora
