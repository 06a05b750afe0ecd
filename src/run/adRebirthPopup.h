// adRebirthPopup: the revival offer of a dead snowman. The death sequence opens it (through
// GameScene::openAdRebirthPanel) with two callbacks: `watch` revives the snowman, `timeover` ends
// the run. A bar empties over 3 s of frame time; at its end the run ends. Three ways answer it:
// - a rewarded advertisement (with a network and an advertisement service): its reward revives
//   and counts as a watched advertisement; pressing it also moves the clock to 2.5 s, so when no
//   reward comes the run ends half a second after the game is back in front;
// - 10 gems (the button takes touches only with 10 gems or more, and is grey below);
// - giving up, which ends the run at once through `timeover` (hiding alone would leave the
//   death sequence waiting for an answer that never comes).
// Each offer is answered once: a late reward after the run ended revives nothing.
#pragma once

#include "platform/Component.h"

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
    void rebirthStart(UserGameData& profile) { user = &profile; }
    void setAction(std::function<void()> watchAct, std::function<void()> timeoverAct);
    void open();
    void watchingAd();
    void payGem();
    void cancel();
    void close();

private:
    Routine countdown();
    void revive();

    UserGameData* user = nullptr;
    std::function<void()> watch, timeover;
    float time = 0;
    bool answered = true;
    std::shared_ptr<bool> lifetime = std::make_shared<bool>(true);
};

} // namespace pellora
