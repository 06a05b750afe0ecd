// clockManager: days, nights, seasons and the wave thresholds of one run.
#include "run/clockManager.h"

#include "foundation/UserGameData.h"
#include "platform/SpriteRenderer.h"
#include "platform/Transform.h"
#include "platform/ui/Text.h"
#include "run/GameScene.h"
#include "run/nightDarkCtrl.h"

#include <cmath>

namespace pellora {

// Turns the frame times given to accTime into nights, days and seasons. Three counters grow
// together but restart at different points: the survival time runs on, the day's restarts at each
// day's end and the season's at each third one. A day's end calls chkSeason, which on that third
// day sets the next night length and tells the changeSS listeners.
void clockManager::Init(GameScene& g) {
    gs = &g;
    isNight = false;
    night = static_cast<float>(date / 4);
    degree = -360.0f / date;
    if (darkCtrl) darkCtrl->Init(g);
    if (seasonPicture) seasonPicture->sprite = seasons[static_cast<std::size_t>(season_)];
    refreshTimeText();
}

void clockManager::accTime(double dt) {
    recordTime += dt;
    refreshTimeText();
    dateTime += dt;
    monthTime += dt;
    if (clockHand) clockHand->setLocalRotation(degree * static_cast<float>(dateTime));

    // Night starts past date - night: 90 s in winter, 100 s in spring and fall, 110 s in summer. A
    // dt that jumps past both limits starts the night first and ends the day on the next call.
    if (dateTime > date - night && !isNight) {
        const bool light = gs && gs->profile() && gs->profile()->SkinBval(skinBvalue::light);
        if (darkCtrl) darkCtrl->startNight(light ? 0.2f : startDark);
        isNight = true;
    } else if (dateTime > date) {
        dateTime = 0;
        isNight = false;
        day += 1;
        if (darkCtrl) darkCtrl->endNight();
        chkSeason();
    }
    // The first season holds this threshold at 45 s; once passed it is 0, so later seasons exceed
    // it from their first frame.
    if (monthTime > chk1w) chk1w = 0;
}

void clockManager::chkSeason() {
    startDark += 0.05f;
    seasonNum += 1;
    if (seasonNum <= 2) return;

    monthTime = 0;
    seasonNum = 0;
    switch (season_) {
    case season::winter:
        season_ = season::spring;
        night = static_cast<float>(date / 6);
        break;
    case season::spring:
        season_ = season::summer;
        night = static_cast<float>(date / 12);
        break;
    case season::summer:
        season_ = season::fall;
        night = static_cast<float>(date / 6);
        break;
    default:
        season_ = season::winter;
        night = static_cast<float>(date / 4);
        break;
    }
    for (const auto& listener : changeSS)
        listener(season_);
    if (seasonPicture) seasonPicture->sprite = seasons[static_cast<std::size_t>(season_)];
}

void clockManager::refreshTimeText() {
    const int second = static_cast<int>(recordTime);
    // shownSecond starts at -1, so the first call writes the text even at 0 s.
    if (!timeText || second == shownSecond) return;
    shownSecond = second;
    timeText->setText(UserGameData::getLifeTime(static_cast<float>(recordTime), false));
}

} // namespace pellora
