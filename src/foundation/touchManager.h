// touchManager: the click heard on every touch anywhere in the game.
//
// It lives beside the SoundManager on the application controller's object. `Init` starts a
// routine that looks at each frame's touches and plays `SFX::click` when the primary touch — the
// first finger still down, which is also where the mouse arrives — went down in that frame. A
// second finger landing while the first is held is not a new press and stays silent, so a thumb
// held on the stick does not make every other tap click twice.
#pragma once

#include "platform/Component.h"

namespace pellora {

class Input;

class touchManager : public Behaviour {
public:
    void Init();

    // True when the primary touch of `input` began this frame.
    static bool primaryTouchBegan(const Input& input);

private:
    Routine clickOnTouch();
};

} // namespace pellora
