// hudPauseButton: the pause button of the heads-up display (a tap inside `area`, or Escape).
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

namespace pellora {

class GameScene;

class hudPauseButton : public Behaviour {
public:
    GameScene* gs = nullptr; // scene reference
    Rect area{};             // reference pixels

    void Update() override;
};

} // namespace pellora
