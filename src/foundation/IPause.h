// IPause: what the run's pause reaches. GameScene::whenPause / whenResume call onPause(true/false)
// on every object of the run's PauseRegistry (the player and every pooled run object); true freezes
// animations and the timers that honour the pause, false lets them go on.
#pragma once

namespace pellora {

class IPause {
public:
    virtual ~IPause() = default;
    virtual void onPause(bool bl) = 0;
};

} // namespace pellora
