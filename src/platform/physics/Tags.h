// Tags: the GameObject tags that contact handlers tell bodies apart by. Contacts are not
// filtered by tag in the world; handlers compare `other.CompareTag(Tags::enemy)` and the layer
// matrix decides which bodies meet at all.
#pragma once

namespace pellora::Tags {

inline constexpr const char* player = "Player";
inline constexpr const char* enemy = "Enemy";
inline constexpr const char* boss = "Boss";
inline constexpr const char* interOb = "interOb";
inline constexpr const char* obstacle = "obstacle";
inline constexpr const char* finish = "Finish";

} // namespace pellora::Tags
