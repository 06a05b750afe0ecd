// adRebirthPopup: the revival offer of a dead snowman. The death sequence opens it (through
// GameScene::openAdRebirthPanel) with two callbacks: `watch` revives the snowman, `timeover` ends
// the run. A bar empties over 3 s of frame time; at its end the run ends. Three ways answer it:
// - a rewarded advertisement (with a network and an advertisement service): its reward revives
//   and counts as a watched advertisement; pressing it also moves the clock to 2.5 s, so when no
//   reward comes the run ends half a second after the game is back in front;
// - 10 gems (the button takes touches only with 10 gems or more, and is grey below);
// - giving up, which ends the run at once through `timeover` (hiding alone would leave the
//   death sequence waiting for an answer that never comes).
// Each offer is answered once: a late reward after the run ended revives nothing. The buttons ask
// the run's input for their answer (ask), which plays it at the next step (watchingAd, payGem,
// cancel, and adRewarded for the reward), so a replay answers in the same step.
#pragma once

#include "platform/Component.h"
#include "run/RunInput.h"

#include <functional>
#include <memory>

namespace pellora {

class Image;
class UserGameData;

class adRebirthPopup : public Behaviour {
public:
    static constexpr float offerSeconds = 3;
    static constexpr int gemPrice = 10;

    // Template references.
    Image* gemButton = nullptr;
    Image* timeBar = nullptr;

    // The profile that pays and counts the advertisement (the run's start gives it).
    void rebirthStart(UserGameData& profile, RunInput* runInput = nullptr) {
        user = &profile;
        input = runInput;
    }
    void setAction(std::function<void()> watchAct, std::function<void()> timeoverAct);
    void open();
    // A button's answer (adRevival, gemRevival or giveUp): asked of the run's input, or played at
    // once without one. The advertisement's button does nothing while none can be shown.
    void ask(RunDecision answer);
    void watchingAd();
    // The advertisement's button as a replay plays it: the offer's clock moves, nothing is shown.
    void adStarted();
    // The advertisement was watched: it counts and revives.
    void adRewarded();
    void payGem();
    void cancel();
    void close();

private:
    Routine countdown();
    void revive();

    UserGameData* user = nullptr;
    RunInput* input = nullptr;
    std::function<void()> watch, timeover;
    float time = 0;
    bool answered = true;
    std::shared_ptr<bool> lifetime = std::make_shared<bool>(true);
};

} // namespace pellora
