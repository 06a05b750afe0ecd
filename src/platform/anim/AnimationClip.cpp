// AnimationClip: the builders and the playback length.
#include "AnimationClip.h"

#include <algorithm>

namespace pellora {

namespace {
template <typename T> float lastTime(const std::vector<AnimationKey<T>>& keys) {
    return keys.empty() ? 0.f : keys.back().time;
}
// Keys stay sorted by time; a key at an existing time replaces it.
template <typename T> void insertKey(std::vector<AnimationKey<T>>& keys, float time, T value) {
    // Finds the first key at or after `time`, which is either the key to replace or the place to
    // insert before. Times are compared exactly, so two builder calls with the same time leave one
    // key, holding the later value.
    auto it = std::lower_bound(keys.begin(), keys.end(), time,
                               [](const AnimationKey<T>& k, float t) { return k.time < t; });
    if (it != keys.end() && it->time == time)
        it->value = std::move(value);
    else
        keys.insert(it, AnimationKey<T>{time, std::move(value)});
}
} // namespace

// A set `length` wins even when keys or events lie beyond it: with length 1, an event at 1.5 is
// never reached. Without one, the latest time over the tracks and events counts, and an empty clip
// gives 0, which the playhead treats as a single instant.
float AnimationClip::duration() const {
    if (length > 0) return length;
    // Each track is sorted, so its last key is its latest.
    float end =
        std::max({lastTime(frames), lastTime(position), lastTime(scale), lastTime(color), lastTime(opacity)});
    for (const auto& e : events)
        end = std::max(end, e.time);
    return end;
}

AnimationClip& AnimationClip::frame(float time, Sprite sprite) {
    // A negative time becomes 0, so it replaces a key already there.
    insertKey(frames, std::max(0.f, time), std::move(sprite));
    return *this;
}

AnimationClip& AnimationClip::framesAt(float fps, const std::vector<Sprite>& sprites) {
    if (fps <= 0 || sprites.empty()) return *this;
    for (std::size_t i = 0; i < sprites.size(); ++i)
        frame(static_cast<float>(i) / fps, sprites[i]);
    // Gives the last sprite its full share of time: 4 sprites at 8 fps get keys at 0, 0.125, 0.25
    // and 0.375 and a length of 0.5, where the last key alone would end the clip at 0.375.
    length = static_cast<float>(sprites.size()) / fps;
    return *this;
}

AnimationClip& AnimationClip::positionKey(float time, Vector3 value) {
    insertKey(position, std::max(0.f, time), value);
    return *this;
}

AnimationClip& AnimationClip::scaleKey(float time, Vector3 value) {
    insertKey(scale, std::max(0.f, time), value);
    return *this;
}

AnimationClip& AnimationClip::colorKey(float time, Color value) {
    insertKey(color, std::max(0.f, time), value);
    return *this;
}

AnimationClip& AnimationClip::opacityKey(float time, float value) {
    insertKey(opacity, std::max(0.f, time), value);
    return *this;
}

AnimationClip& AnimationClip::event(float time, std::string eventName) {
    AnimationClipEvent e{std::max(0.f, time), std::move(eventName)};
    // Searches past events of equal time, so events at one time are all kept and fire in the order
    // they were added.
    auto it = std::upper_bound(events.begin(), events.end(), e.time,
                               [](float t, const AnimationClipEvent& k) { return t < k.time; });
    events.insert(it, std::move(e));
    return *this;
}

} // namespace pellora
