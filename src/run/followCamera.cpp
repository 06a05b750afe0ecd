// followCamera: follow and shake.
#include "run/followCamera.h"

#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/Transform.h"

namespace pellora {

// Keeps the camera on its target and adds a fading shake. shake() stores the settings and fills
// stepTime so that the next LateUpdate can jump at once; LateUpdate then renews the offset every
// stepLength, 0.1 s for a vibrato of 10, and clears it at the end.
void followCamera::shake(float duration, float strength, int vibrato, float randomness) {
    shakeTime = 0;
    shakeDuration = duration;
    shakeStrength = strength;
    shakeRandomness = randomness;
    stepLength = vibrato > 0 ? 1.0f / static_cast<float>(vibrato) : duration;
    stepTime = stepLength;
}

void followCamera::LateUpdate() {
    if (shakeTime < shakeDuration) {
        shakeTime += Time::deltaTime();
        stepTime += Time::deltaTime();
        if (shakeTime >= shakeDuration) {
            offset = {};
        } else if (stepTime >= stepLength) {
            stepTime = 0;
            // Each jump turns back against the last one, give or take shakeRandomness, and halfway
            // through the duration it has half the strength.
            const float fade = 1 - shakeTime / shakeDuration;
            lastDir = Vector2::rotate(-lastDir, ShowRandom::Range(-shakeRandomness, shakeRandomness));
            offset = Vector3{lastDir * (shakeStrength * fade)};
        }
    }
    if (!target) return;
    const Vector3 p = target->position();
    transform().setPosition({p.x + offset.x, p.y + offset.y, transform().position().z});
}

} // namespace pellora
