// pausePopup: the run's pause panel. The pause button (or Escape) opens it and pauses the run; a
// tap on it (its dim is a button) or Escape again resumes. The full panel (sound options, damage-number
// switch, learned skills, exit and the resume countdown) comes with the run popups.
#pragma once

#include "platform/Component.h"

namespace pellora {

class GameScene;

class pausePopup : public Behaviour {
public:
    void pauseStart(GameScene& gs);
    void openPause();
    void pauseResume();

    void Update() override;

private:
    GameScene* gs = nullptr;
    bool opened = false;
};

} // namespace pellora
