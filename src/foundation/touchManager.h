// touchManager: the click heard on every touch anywhere in the game.
//
// It lives beside the SoundManager on the application controller's object. `Init` starts a
// routine that looks at each frame's touches and plays `SFX::click` when the primary touch — the
// first finger down, which is also where the mouse arrives — went down in that frame. A tap that
// went down and up between two frames counts (the buttons click on it too); a second finger
// landing while the first is held is not a new press and stays silent, so a thumb held on the
// stick does not make every other tap click twice. The fingers of the previous frame are kept to
// tell a tap within one frame from a touch that merely ended.
#pragma once

#include "platform/Component.h"

#include <vector>

namespace pellora {

class Input;

class touchManager : public Behaviour {
public:
    void Init();

private:
    Routine clickOnTouch();
    // True when the primary touch of `input` went down this frame; remembers this frame's fingers.
    bool primaryTouchBegan(const Input& input);

    std::vector<int> lastFingers_;
};

} // namespace pellora
