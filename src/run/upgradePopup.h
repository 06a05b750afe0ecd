// upgradePopup: the level-up panel. The run opens it (levelUpOpen) after pausing; taking a choice
// raises the chosen key through the player's getSkill and then runs `close` (the run resumes with
// a short invulnerability) and hides the panel.
//
// The draw of three candidates and their buttons come with the skill records; until then the panel
// shows a plain "레벨 업" notice and a tap (or Return) takes it without raising anything.
#pragma once

#include "platform/Component.h"

#include <functional>

namespace pellora {

class PlayerCtrl;

class upgradePopup : public Behaviour {
public:
    void setting(PlayerCtrl& player, std::function<void()> close);
    void levelUpOpen();
    // The panel's close: runs `close` and hides the panel.
    void pressThrowBtn();
    int OpenCount() const { return openCount; }

    void Update() override;

private:
    PlayerCtrl* player = nullptr;
    std::function<void()> close;
    int openCount = 0;
    bool opened = false;
};

} // namespace pellora
