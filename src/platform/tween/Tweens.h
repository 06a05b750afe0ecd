// Tweens: the functions that make tweens of transforms, sprite colours and plain values.
//
// Each returns a Tween handle already playing (see Tween.h) in the current engine's
// TweenSystem, which is made on first use. The object a tween animates is its target: hiding or
// destroying that object kills the tween, and Kill(target) stops every tween of a transform, a
// renderer, an object or any pointer given to To(). Without an engine they log and return an
// empty handle.
//
// Moves and rotations are world values unless the name says Local. Jumps move on a straight
// line to the end while hopping `numJumps` parabolic hops of `jumpPower` world units upward; the
// ease shapes the whole path. Shakes add to the local position (rotation) instead of setting it,
// so a shaken object that other code moves keeps moving, and they end exactly where they would
// have been without the shake: `vibrato` is the number of swings per second, `randomness`
// (0..180 degrees) how far each swing turns from straight back, and `fadeOut` shrinks the swings
// to nothing over the duration.
#pragma once

#include "Tween.h"
#include "platform/Math.h"

#include <functional>

namespace pellora {

class GameObject;
class SpriteRenderer;
class Transform;

class Tweens {
public:
    static Tween Move(Transform& target, Vector3 end, float duration);
    static Tween MoveLocal(Transform& target, Vector3 end, float duration);
    static Tween Jump(Transform& target, Vector3 end, float jumpPower, int numJumps, float duration);
    static Tween JumpLocal(Transform& target, Vector3 end, float jumpPower, int numJumps, float duration);
    static Tween Scale(Transform& target, Vector3 end, float duration);
    static Tween Scale(Transform& target, float end, float duration);
    // Degrees, turned through the plain difference (360 is a whole turn, not none).
    static Tween Rotate(Transform& target, float degrees, float duration);
    static Tween RotateLocal(Transform& target, float degrees, float duration);
    static Tween ShakePosition(Transform& target, float duration, Vector2 strength, int vibrato = 10,
                               float randomness = 90, bool fadeOut = true);
    static Tween ShakePosition(Transform& target, float duration, float strength = 1, int vibrato = 10,
                               float randomness = 90, bool fadeOut = true);
    static Tween ShakeRotation(Transform& target, float duration, float strength = 90, int vibrato = 10,
                               float randomness = 90, bool fadeOut = true);
    // The renderer's colour alpha, or the whole colour.
    static Tween Fade(SpriteRenderer& target, float alpha, float duration);
    static Tween Tint(SpriteRenderer& target, Color end, float duration);
    // Any float: the getter is read once, at the start; the setter is called every frame.
    // `owner` (may be null) kills the tween when hidden; `id` is what Kill(id) finds.
    static Tween To(std::function<float()> getter, std::function<void(float)> setter, float end,
                    float duration, GameObject* owner, const void* id = nullptr);
    // An empty sequence, playing: fill it at once (see Tween.h).
    static Sequence NewSequence();

    // Kills every tween whose target, owner or id is `target`; returns how many.
    static int Kill(const void* target, bool complete = false);
    static int Kill(const GameObject& target, bool complete = false);
    static int Kill(const Transform& target, bool complete = false);
    static void KillAll(bool complete = false);
};

} // namespace pellora
