// AnimationEventListener: what a behaviour implements to hear the named events of the animations
// on its object (an Animator's clip events, a rig's keyframe events such as "endMotion").
//
// The animation component finds the listeners among the behaviours of its own object each time it
// fires, so a behaviour added later hears the next event. Delivered on the main loop in the
// animation phase of the frame, after the pose of that frame has been applied.
#pragma once

#include <string_view>

namespace pellora {

class AnimationEventListener {
public:
    virtual ~AnimationEventListener() = default;
    virtual void OnAnimationEvent(std::string_view name) = 0;
};

} // namespace pellora
