// AdManager: the rewarded advertisement, over the platform's ad provider.
//
// One ad is always being prepared once adStart() has run (the start-up calls it only when
// online): showing one uses it up, and its closing loads the next. A request made while no ad is
// loaded (none prepared, or one on screen) shows nothing and pays nothing: its `noReward` answers
// at once, and an ad on screen keeps its own requester's answers. The reward callback `adReward`
// runs on the main loop when the viewer watched the ad to the end; `adNoReward` when the viewer
// closed it before.
#pragma once

#include "foundation/OnlineServices.h"
#include "foundation/TSingleton.h"
#include "platform/ads/RewardedAdProvider.h"

#include <functional>
#include <memory>
#include <string>

namespace pellora {

class AdManager : public TSingleton<AdManager>, public IRewardAd {
public:
    void Init() override;
    void OnDestroy() override;

    // Loads the first ad; until it is called no ad is ever loaded.
    void adStart();
    // Shows the loaded ad; does nothing when none is loaded.
    void UserChoseToWatchAd();
    // IRewardAd: sets the two answers, then shows the loaded ad.
    void showRewardAd(std::function<void()> reward, std::function<void()> noReward) override;

    std::function<void()> adReward;
    std::function<void()> adNoReward;
    std::string rewardID;

    // The provider in use (the desktop test ad unless replaced).
    RewardedAdProvider& provider() { return *rewardedAd_; }
    void setProvider(std::unique_ptr<RewardedAdProvider> provider);

private:
    void load();
    std::unique_ptr<RewardedAdProvider> rewardedAd_;
    bool started_ = false;
    bool paid_ = false; // the ad on screen has paid its reward
};

} // namespace pellora
