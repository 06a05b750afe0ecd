/*
 * Runs the lobby's radar pick-up: with ads removed the player switches it on and off freely,
 * otherwise an ad earns it and a wait of rentalSeconds follows. Init works out how much of the
 * wait has passed, raderUpdate counts on from there, and pickUp grants the radar and restarts the
 * wait. They share elapsed_ and the profile's flags, from which raderRefresh redraws the button.
 */
#include "lobby/lobbyComp.h"

#include "foundation/BaseManager.h"
#include "foundation/OnlineServices.h"
#include "foundation/PlayTimeManager.h"
#include "foundation/ServiceSlot.h"
#include "foundation/UserGameData.h"
#include "foundation/WindowManager.h"
#include "online/BackendManager.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <fmt/format.h>

#include <algorithm>

namespace pellora {

namespace {

const Color kWhite = Color::hex(0xffffff);
const Color kGray = Color::hex(0x9aa3b2);

void saveToCloud() {
    if (ICloudSave* cloud = ServiceSlot<ICloudSave>::get()) cloud->SaveDataServer();
}

} // namespace

// Both times are in milliseconds. A zero lastRaderTime means no wait is on record, so the full
// wait is reported as passed; stamps of 1000000 and 1090500 give 90 seconds. A save time earlier
// than the stamp gives 0 rather than a negative count.
long lobbyComp::elapsedSeconds(std::int64_t lastRaderTime, std::int64_t lastSave) {
    if (lastRaderTime == 0) return rentalSeconds;
    return static_cast<long>(std::max<std::int64_t>(0, (lastSave - lastRaderTime) / 1000));
}

// The time left stops at zero; 125 seconds left reads 02:05.
std::string lobbyComp::waitingText(long elapsed) {
    const long left = std::max(0L, rentalSeconds - elapsed);
    return fmt::format("광고보고\n레이더 가져가기\n<size=125>{:02}:{:02}</size>", left / 60, left % 60);
}

void lobbyComp::Init() {
    UserGameData* user = BaseManager::userGameData.get();
    // raderInit uses the profile without checking it, so this return has to come first.
    if (!user) return;
    if (adImg) adImg->SetActive(!user->RemoveAd());
    raderInit();
}

void lobbyComp::raderInit() {
    UserGameData* user = BaseManager::userGameData.get();
    if (!user->RemoveAd()) {
        elapsed_ = elapsedSeconds(user->LastRaderTime(), user->LastSave());
        user->RaderRentalable(elapsed_ >= rentalSeconds);
        // Only a wait that is still running is reported to the time keeper.
        if (!user->RaderRentalable()) tellTimeKeeper();
    }
    raderRefresh();
    // The loop has no end of its own, so raderInit should run once per component: a second loop
    // would advance elapsed_ twice a second.
    StartCoroutine(raderUpdate());
}

void lobbyComp::tellTimeKeeper() {
    if (BaseManager* base = BaseManager::instance(); base && base->PlayTimeMng)
        base->PlayTimeMng->setRaderRentalCheck(elapsed_);
}

Routine lobbyComp::raderUpdate() {
    while (true) {
        co_await WaitForSecondsRealtime{1.0f};
        // Fetched anew each second, since the profile object may have been replaced during the
        // wait.
        UserGameData* user = BaseManager::userGameData.get();
        // The count stands still while the radar is held or ready to collect, and is not used at
        // all with ads removed.
        if (user && !user->RemoveAd() && !user->IsSetRader() && !user->RaderRentalable()) {
            ++elapsed_;
            if (elapsed_ >= rentalSeconds) user->RaderRentalable(true);
            tellTimeKeeper();
        }
        raderRefresh();
    }
}

void lobbyComp::raderRefresh() {
    UserGameData* user = BaseManager::userGameData.get();
    if (!user || !raderTxt || !raderField) return;
    bool beam = false;
    // A held radar is tested before the rentable flag, so it shows as taken whatever that flag
    // says. The beam is lit when the radar is held or can be collected.
    if (user->RemoveAd() || user->IsSetRader()) {
        raderTxt->fontSize = 110;
        beam = user->IsSetRader();
        raderField->color = beam ? kWhite : kGray;
        raderTxt->setText(beam ? "레이더\n챙겼어" : "레이더\n안챙겼어");
    } else if (user->RaderRentalable()) {
        raderTxt->fontSize = 70;
        raderField->color = kWhite;
        raderTxt->setText("광고보고\n레이더\n<size=125>가지러 가기</size>");
        beam = true;
    } else {
        raderTxt->fontSize = 70;
        raderField->color = kGray;
        raderTxt->setText(waitingText(elapsed_));
    }
    if (raderlazer) raderlazer->SetActive(beam);
}

void lobbyComp::getRader() {
    StartCoroutine(pickUp());
}

Routine lobbyComp::pickUp() {
    co_await NextFrame{};
    UserGameData* user = BaseManager::userGameData.get();
    if (!user) co_return;
    // With ads removed the same button puts the radar back as well as taking it, with no ad and no
    // wait.
    if (user->RemoveAd()) {
        user->IsSetRader(!user->IsSetRader());
        raderRefresh();
        co_return;
    }
    if (!user->RaderRentalable()) {
        if (WindowManager* windows = WindowManager::instance())
            windows->showMessage(user->IsSetRader() ? "레이더 이미 챙겼어!" : "아직 가져갈수없어");
        co_return;
    }
    IRewardAd* ads = ServiceSlot<IRewardAd>::get();
    if (!ads) {
        if (WindowManager* windows = WindowManager::instance())
            windows->showMessage("광고를 불러올 수 없어요");
        co_return;
    }
    // Handed to the ad service as the reward, so it fetches the profile again instead of relying
    // on the pointer above. AdRecord grows with each ad, while DayQuestAd only goes from 0 to 1.
    const auto paid = [this] {
        UserGameData* u = BaseManager::userGameData.get();
        if (!u) return;
        u->AdRecord(u->AdRecord() + 1);
        if (u->DayQuestAd() == 0) u->DayQuestAd(1);
        u->IsSetRader(true);
        raderRefresh();
    };
    ads->showRewardAd(paid, {});
    elapsed_ = 0;
    if (BaseManager* base = BaseManager::instance(); base && base->PlayTimeMng)
        base->PlayTimeMng->resetRaderTime();
    else
        user->RaderRentalable(false);
    raderRefresh();
    // Passed for both outcomes of the time request, so the start of the wait is recorded and saved
    // either way. elapsedSeconds measures from this stamp at the next Init. It captures nothing,
    // so it does not depend on this component still existing.
    auto stamp = [] {
        if (UserGameData* u = BaseManager::userGameData.get()) u->LastRaderTime(u->LastSave());
        saveToCloud();
    };
    if (BackendManager* backend = BackendManager::instance())
        backend->getTimeStamp(stamp, stamp);
    else
        stamp();
}

} // namespace pellora
