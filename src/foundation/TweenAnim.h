// TweenAnim: the open and close animation of a window or panel, on unscaled time.
//
// Showing the object plays the opening (Fade: opacity 0 to 1; Scale: 0 to 1 with an ease-out-back
// overshoot) over `openTime`; Close() plays the closing (to opacity 0, or scale 0 with an
// ease-in-back) over `closeTime` and then hides the object when `CloseDisable`. Hiding the object
// stops whatever is running.
#pragma once

#include "platform/Component.h"

namespace pellora {

class CanvasGroup;

class TweenAnim : public Behaviour {
public:
    enum class AnimType { Fade = 0, Scale = 1 };
    AnimType AnimationType = AnimType::Fade;
    float openTime = 0.3f;
    float closeTime = 0.2f;
    bool CloseDisable = true;

    void Close();
    // Adds an opacity group to the object (when it has none) and uses it.
    CanvasGroup* AddCanvasGroup();

    void OnEnable() override;
    void OnDisable() override;

private:
    void stop();
    CanvasGroup* group_ = nullptr;
};

} // namespace pellora
