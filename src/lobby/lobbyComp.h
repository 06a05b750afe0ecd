// lobbyComp: the lobby page's radar control, a pick-up carried into the next run.
//
// With ads removed the radar is switched on and off by each tap. Otherwise it is taken by
// watching a rewarded ad, at most once every 900 seconds of server time: the elapsed time is the
// span from the profile's LastRaderTime to its LastSave when the lobby opens, and it counts on by
// one every second the lobby stays open, so the face's remaining time counts down to the moment
// the radar can be taken (the time keeper, PlayTimeManager, is told each second's figure).
// The face is redrawn every second of real time. In the run a taken radar shows an arrow at the
// screen's edge toward the nearest boss zone (GameScene); taken with an ad it lasts that one run.
#pragma once

#include "platform/Component.h"

#include <cstdint>
#include <string>

namespace pellora {

class Image;
class Text;

class lobbyComp : public Behaviour {
public:
    static constexpr long rentalSeconds = 900;

    GameObject* adImg = nullptr;
    Image* raderField = nullptr;
    GameObject* raderlazer = nullptr;
    Text* raderTxt = nullptr;

    void Init();
    // Bound to the radar control.
    void getRader();

    // Whole seconds from `lastRaderTime` to `lastSave` (milliseconds); never below 0, so a clock
    // set back does not lengthen the wait beyond 900 seconds. A profile that never took a radar
    // (lastRaderTime 0) may take one at once.
    static long elapsedSeconds(std::int64_t lastRaderTime, std::int64_t lastSave);
    // The face's text while the radar is neither taken nor available: the remaining time.
    static std::string waitingText(long elapsed);

    long elapsed() const { return elapsed_; }

    void raderRefresh();

private:
    void raderInit();
    void tellTimeKeeper();
    Routine raderUpdate();
    Routine pickUp();

    long elapsed_ = 0;
};

} // namespace pellora
