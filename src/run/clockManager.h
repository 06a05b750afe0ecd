// clockManager: the run's own calendar.
//
// Survival time counts seconds of unpaused play; 120 s make a day whose last `night` seconds are
// dark, three days a season, seasons go winter, spring, summer, fall. The clock advances only
// through accTime, which the run's movement routine calls once per unpaused frame, so a pause
// freezes the calendar, the hand and the waves together. The map tiles subscribe to changeSS.
//
// The three counters add frame times in double: a float sum of 1/60 s frames drifts by 44 ms in
// the first six minutes and by more than a second in a whole year, which would move the season
// boundaries and the records. In double, 86 400 frames of 1/60 s still read 1440.000 s.
//
// The time text is rewritten only when the whole second it shows changes, which keeps string
// building out of most frames.
#pragma once

#include "foundation/Enums.h"
#include "platform/Component.h"
#include "platform/Sprite.h"

#include <array>
#include <functional>
#include <vector>

namespace pellora {

class GameScene;
class Text;
class SpriteRenderer;
class Transform;
class nightDarkCtrl;

class clockManager : public Behaviour {
public:
    static constexpr int date = 120;

    // Scene references (set by the scene template).
    Text* timeText = nullptr;
    Transform* clockHand = nullptr;
    SpriteRenderer* seasonPicture = nullptr;
    std::array<Sprite, 4> seasons{}; // indexed by season
    nightDarkCtrl* darkCtrl = nullptr;

    // Raised at each season change with the new season.
    std::vector<std::function<void(season)>> changeSS;

    void Init(GameScene& gs);
    void accTime(double dt);

    double RecordTime() const { return recordTime; }
    void RecordTime(double v) { recordTime = v; }
    season Season() const { return season_; }
    void Season(season v) { season_ = v; }
    int Day() const { return day; }
    void Day(int v) { day = v; }

    bool chk1Wave() const { return monthTime > chk1w; }
    bool chk2Wave() const { return monthTime > 120; }
    bool chk3Wave() const { return monthTime > 240; }

    // Read-outs for the display and the tests.
    bool IsNight() const { return isNight; }
    float Night() const { return night; }
    float StartDark() const { return startDark; }
    double DateTime() const { return dateTime; }
    double MonthTime() const { return monthTime; }
    int SeasonNum() const { return seasonNum; }

private:
    void chkSeason();
    void refreshTimeText();

    GameScene* gs = nullptr;
    float night = 30;
    float degree = -3;
    bool isNight = false;
    float startDark = 0.6f;
    season season_ = season::winter;
    double recordTime = 0;
    double dateTime = 0;
    double monthTime = 0;
    int seasonNum = 0;
    int day = 0;
    double chk1w = 45;
    int shownSecond = -1;
};

} // namespace pellora
