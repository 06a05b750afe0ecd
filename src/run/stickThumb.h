// stickThumb: a finger held on the run's stick from code, for the bot and headless runs. It feeds
// the engine's input as a thumb would: pressing at the stick's home (the middle of its area for the floating
// stick) and sliding so that the stick reports the wanted direction; a zero direction lifts the finger. The
// stick then reads it through the event system like any touch, so a panel over the stick takes the press.
#pragma once

#include "platform/Math.h"

namespace pellora {

class FloatingJoystick;

class stickThumb {
public:
    // A finger id no real pointer uses.
    static constexpr int fingerId = 90;

    explicit stickThumb(FloatingJoystick& stick) : stick_(stick) {}

    // Holds the thumb so that the stick reads `direction` (length 0..1) from the next frame.
    void setDirection(Vector2 direction);

private:
    FloatingJoystick& stick_;
};

} // namespace pellora
