// The online services as the parts below them reach them.
//
// The account's cloud save (AuthManager), the leaderboards (BackendManager) and the rewarded
// advertisement (AdManager) live in src/online, above the run. The run's result, pause and revival
// popups only need a few of their operations, so those are declared here and each online service
// binds the ServiceSlot of its interface when it is made. When a slot is empty (no online side in
// this program, as in the simulator, or before start-up made it) the caller takes the offline path:
// no network, nothing saved to the cloud, no advertisement.
#pragma once

#include "foundation/ServiceSlot.h"

#include <functional>
#include <string>

namespace pellora {

// The account and its cloud record.
class ICloudSave {
public:
    virtual ~ICloudSave() = default;
    // Whether the game's server answered its last reachability check (never waits).
    virtual bool networkCheck() const = 0;
    // Starts writing the whole profile to the account's cloud record; never waits.
    virtual void SaveDataServer() = 0;
};

// The season and all-time leaderboards: the score of a new record, sent with the replay file of the
// run that made it (the server records only scores whose run replays to them).
class IRankingRecord {
public:
    virtual ~IRankingRecord() = default;
    virtual void setSeasonRankingRecord(int boss, const std::string& replay) = 0;
    virtual void setAllRankingRecord(int boss, const std::string& replay) = 0;
};

// The rewarded advertisement.
class IRewardAd {
public:
    virtual ~IRewardAd() = default;
    // Shows the loaded advertisement. `reward` runs on the main loop only if it was watched to the
    // end; `noReward` runs instead when the request ends without paying: the ad closed before its
    // end, or none could be shown (then at once). Either may be empty.
    virtual void showRewardAd(std::function<void()> reward, std::function<void()> noReward) = 0;
};

} // namespace pellora
