/*
 * Keeps a rewarded ad loaded and turns each showing into a reward or a no-reward answer. The two
 * provider callbacks share paid_: the reward sets it and the closing reads it, so the provider has
 * to report the reward before the closing.
 */
#include "online/AdManager.h"

#include "platform/Log.h"
#include "platform/Settings.h"

namespace pellora {

void AdManager::Init() {
    keepAcrossScenes();
    ServiceSlot<IRewardAd>::bind(this);
    rewardID = Settings::current().adUnit;
    rewardedAd_ = std::make_unique<TestAdProvider>();
}

void AdManager::OnDestroy() {
    ServiceSlot<IRewardAd>::release(this);
    rewardedAd_.reset();
    TSingleton<AdManager>::OnDestroy();
}

void AdManager::setProvider(std::unique_ptr<RewardedAdProvider> provider) {
    // A null provider is ignored, so the one in use stays.
    if (provider) rewardedAd_ = std::move(provider);
}

void AdManager::adStart() {
    started_ = true;
    load();
}

void AdManager::load() {
    if (!started_ || !rewardedAd_) return;
    rewardedAd_->load(rewardID, [](bool ready) {
        if (!ready) Log::warn("rewarded ad did not load");
    });
}

void AdManager::UserChoseToWatchAd() {
    if (!rewardedAd_ || !rewardedAd_->isLoaded()) return;
    // Cleared for each showing; otherwise an earlier reward would silence this viewer's
    // adNoReward.
    paid_ = false;
    rewardedAd_->show(
        [] {
            AdManager* self = AdManager::instance();
            if (!self) return;
            self->paid_ = true;
            if (self->adReward) self->adReward();
            Log::info("리워드 획득");
        },
        [] {
            AdManager* self = AdManager::instance();
            if (!self) return;
            if (!self->paid_ && self->adNoReward) self->adNoReward();
            self->load();
        });
}

void AdManager::showRewardAd(std::function<void()> reward, std::function<void()> noReward) {
    // Tested before the answers are stored, so a refused request cannot replace those of the ad on
    // screen.
    if (!rewardedAd_ || !rewardedAd_->isLoaded()) {
        if (noReward) noReward();
        return;
    }
    adReward = std::move(reward);
    adNoReward = std::move(noReward);
    UserChoseToWatchAd();
}

} // namespace pellora
