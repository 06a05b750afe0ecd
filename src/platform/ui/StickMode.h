// StickMode: where the run's stick stands. Floating (the default) appears under the thumb where it
// presses; the others stay shown at one place near the bottom of the screen — its centre, or a
// quarter in from the left or the right edge for a left or a right thumb — and steer from there.
#pragma once

namespace pellora {

enum class StickMode { floating, fixedCentre, anchoredLeft, anchoredRight };

inline constexpr int stickModeCount = 4;

} // namespace pellora
