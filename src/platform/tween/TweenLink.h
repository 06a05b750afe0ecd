// TweenLink: the hidden component that ties a tweened object to the TweenSystem.
//
// Added to an object by its first tween. When the object is hidden (OnDisable) or freed (the
// destructor) it kills the object's tweens at once, so no tween outlives its target.
#pragma once

#include "platform/Component.h"

namespace pellora {

class TweenLink final : public Behaviour {
public:
    ~TweenLink() override;
    void OnDisable() override;
};

} // namespace pellora
