// Keyframes: finding and blending the keys of a timeline, shared by the animator's clips and the
// skeleton's animations. A key is any struct with a `time` and a `value`; keys are sorted by time.
// Values blend linearly between keys and hold the first and last values outside them.
#pragma once

#include "platform/Math.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace pellora::keyframes {

// Index of the last key at or before `t` (0 when `t` precedes every key). `keys` is not empty.
template <typename Key> std::size_t indexBefore(const std::vector<Key>& keys, float t) {
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Key& k) { return v < k.time; });
    return it == keys.begin() ? 0 : static_cast<std::size_t>(it - keys.begin()) - 1;
}

inline float blend(float a, float b, float t) {
    return a + (b - a) * t;
}
inline Vector2 blend(Vector2 a, Vector2 b, float t) {
    return Vector2::lerp(a, b, t);
}
inline Vector3 blend(Vector3 a, Vector3 b, float t) {
    return Vector3::lerp(a, b, t);
}
inline Color blend(Color a, Color b, float t) {
    return Color::lerp(a, b, t);
}

// The value at `t`. A key for which `stepped(key)` is true holds its value until the next key.
template <typename Key, typename Stepped>
auto sample(const std::vector<Key>& keys, float t, Stepped stepped) -> decltype(keys.front().value) {
    std::size_t i = indexBefore(keys, t);
    const Key& a = keys[i];
    if (t <= a.time || i + 1 == keys.size() || stepped(a)) return a.value;
    const Key& b = keys[i + 1];
    float span = b.time - a.time;
    return span > 0 ? blend(a.value, b.value, (t - a.time) / span) : b.value;
}

template <typename Key> auto sample(const std::vector<Key>& keys, float t) -> decltype(keys.front().value) {
    return sample(keys, t, [](const Key&) { return false; });
}

} // namespace pellora::keyframes
