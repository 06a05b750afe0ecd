// AnimationClip: a timed recipe the Animator plays on one object: sprite frames, property tracks
// (local position, local scale, colour, opacity) and named events.
//
// Plain data, built by the templates that make the object (a clip is a few keys, so code is the
// clearest place to write it). Property keys are interpolated linearly and hold their first and
// last values outside their range; sprite frames are stepped. A track that has no keys leaves its
// property alone, so a clip can animate only the opacity of a sprite that code moves.
#pragma once

#include "../Math.h"
#include "../Sprite.h"

#include <string>
#include <vector>

namespace pellora {

template <typename T> struct AnimationKey {
    float time = 0;
    T value{};
};

struct AnimationClipEvent {
    float time = 0;
    std::string name;
};

struct AnimationClip {
    std::string name;
    // The trigger that plays this clip; empty means the clip's own name.
    std::string trigger;
    // Seconds; 0 means the time of the last key or event.
    float length = 0;
    bool loop = false;
    // Clip started when this one-shot clip ends; empty keeps its last pose.
    std::string next;

    std::vector<AnimationKey<Sprite>> frames;
    std::vector<AnimationKey<Vector3>> position; // local position
    std::vector<AnimationKey<Vector3>> scale;    // local scale
    std::vector<AnimationKey<Color>> color;      // sprite colour, alpha included
    std::vector<AnimationKey<float>> opacity;    // sprite alpha; applied after `color`
    std::vector<AnimationClipEvent> events;

    // The length used for playback: `length`, or the last key or event time.
    float duration() const;
    const std::string& triggerName() const { return trigger.empty() ? name : trigger; }

    // Builders for readable templates.
    AnimationClip& frame(float time, Sprite sprite);
    // Evenly spaced frames at `fps`; the clip's length becomes the frames' whole span.
    AnimationClip& framesAt(float fps, const std::vector<Sprite>& sprites);
    AnimationClip& positionKey(float time, Vector3 value);
    AnimationClip& scaleKey(float time, Vector3 value);
    AnimationClip& colorKey(float time, Color value);
    AnimationClip& opacityKey(float time, float value);
    AnimationClip& event(float time, std::string eventName);
};

} // namespace pellora
