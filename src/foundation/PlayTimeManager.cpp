/*
 * Runs one endless coroutine that wakes after each real second and advances the profile's check
 * counter, the unread seconds and the clock estimate. The setters only store values on the main
 * loop, and the next tick works from them. The advertisement countdown stays untouched until
 * setAdGem has copied the profile's time.
 */
#include "foundation/PlayTimeManager.h"

#include "foundation/BaseManager.h"
#include "foundation/UserGameData.h"
#include "platform/Log.h"

namespace pellora {

void PlayTimeManager::Init() {
    StartCoroutine(tick());
}

Routine PlayTimeManager::tick() {
    co_await WaitUntil{[] { return BaseManager::userGameData != nullptr; }};
    while (true) {
        co_await WaitForSecondsRealtime{1.0f};
        UserGameData* profile = BaseManager::userGameData.get();
        // The profile is fetched anew on every tick; a second without one is not counted at all.
        if (!profile) continue;
        profile->TimeCheck(profile->TimeCheck() + 1);
        timeStack += 1;
        nowTime += 1000;
        if (isSetUserData)
            adgem_leftTime = std::chrono::duration_cast<TimeSpan>(nextAdGem - gameValues::toDate(nowTime));
        // The test first passes at 301, so a counter starting from 0 triggers the check on its
        // 301st tick.
        if (profile->TimeCheck() > 300) {
            profile->TimeCheck(0);
            if (newDayCheck)
                newDayCheck(false);
            else
                Log::info("new-day check skipped: no account service yet");
        }
    }
}

int PlayTimeManager::TimeStack() {
    int counted = timeStack;
    timeStack = 0;
    return counted;
}

void PlayTimeManager::setAdGem() {
    if (!BaseManager::userGameData) return;
    nextAdGem = gameValues::toDate(BaseManager::userGameData->NextAdGemTime());
    isSetUserData = true;
}

void PlayTimeManager::adGemRefresh() {
    UserGameData* profile = BaseManager::userGameData.get();
    if (!profile) return;
    // 1,800,000 ms is 30 minutes, counted from the profile's last save and not from nowTime.
    profile->NextAdGemTime(profile->LastSave() + 1'800'000);
    setAdGem();
}

void PlayTimeManager::setRaderRentalCheck(long t) {
    chkRader = true;
    chkRaderTime = t;
}

void PlayTimeManager::resetRaderTime() {
    chkRaderTime = 0;
    if (BaseManager::userGameData) BaseManager::userGameData->RaderRentalable(false);
}

void PlayTimeManager::setStoreCheck(long t) {
    nowTime = t;
}

} // namespace pellora
