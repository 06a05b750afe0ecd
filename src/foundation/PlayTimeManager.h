// PlayTimeManager: the one-second ticker of the application.
//
// Once a profile exists it counts real seconds — not slowed or stopped by a paused run — keeping
// an estimate of the server clock (`nowTime`, milliseconds since gameValues::epoch), the time left
// until the next free-gem advertisement, and the profile's five-minute new-day check. It lives on
// the application controller's object in the base scene for the whole process.
#pragma once

#include "foundation/gameValues.h"
#include "platform/Component.h"

#include <chrono>
#include <cstdint>
#include <functional>

namespace pellora {

class PlayTimeManager : public Behaviour {
public:
    using TimePoint = gameValues::TimePoint;
    using TimeSpan = std::chrono::milliseconds;

    void Init();

    // Seconds counted since the last read; reading resets the count.
    int TimeStack();
    TimeSpan AdGem_LeftTime() const { return adgem_leftTime; }
    long ChkRaderTime() const { return chkRaderTime; }
    std::int64_t NowTime() const { return nowTime; }

    void setAdGem();
    void adGemRefresh();
    void setRaderRentalCheck(long t);
    void resetRaderTime();
    void setStoreCheck(long t);

    // The account service's new-day check, asked every 300 counted seconds (checkNextDay(false)).
    // The account manager installs it when it is made; until then the check is skipped and logged.
    std::function<void(bool)> newDayCheck;

    int timeStack = 0;
    std::int64_t nowTime = 0;
    bool isSetUserData = false;
    TimePoint nextAdGem{};
    TimeSpan adgem_leftTime{0};
    bool chkRader = false;
    long chkRaderTime = 0;

private:
    Routine tick();
};

} // namespace pellora
