// adRebirthPopup: the three-second offer and its three answers.
#include "run/adRebirthPopup.h"

#include "foundation/OnlineServices.h"
#include "foundation/UserGameData.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/ui/Image.h"

namespace pellora {

namespace {

// Runs one revival offer from open() to a single answer, with the answered flag as the gate that
// each route checks or sets. With a run input, ask() only requests a word, and the answering
// method runs when that word is played; without one, ask() calls it directly. Success goes through
// revive() to watch, while refusal and the timeout call timeover. Before the first open() the flag
// is already true, so the methods that use the profile return before touching it.
constexpr Color grey{0.55f, 0.55f, 0.55f, 1};

} // namespace

void adRebirthPopup::setAction(std::function<void()> watchAct, std::function<void()> timeoverAct) {
    watch = std::move(watchAct);
    timeover = std::move(timeoverAct);
}

void adRebirthPopup::open() {
    if (!user) return;
    answered = false;
    if (timeBar) timeBar->setFillAmount(1);
    const bool affordable = user->Gem() >= gemPrice;
    if (gemButton) {
        gemButton->raycastTarget = affordable;
        gemButton->color = affordable ? Color::white() : grey;
    }
    gameObject().SetActive(true);
    StartCoroutine(countdown());
}

Routine adRebirthPopup::countdown() {
    time = 0;
    while (true) {
        // The test comes before the addition, so a bar that has just reached empty still gets one
        // frame before the offer ends.
        if (time >= offerSeconds) {
            answered = true;
            // The callback ends the run, which hides this popup too; keep it for the call.
            const auto ends = timeover;
            gameObject().SetActive(false);
            if (ends) ends();
            co_return;
        }
        time += Time::deltaTime();
        if (timeBar) timeBar->setFillAmount(1 - time / offerSeconds);
        co_await NextFrame{};
    }
}

void adRebirthPopup::revive() {
    answered = true;
    const auto revives = watch;
    gameObject().SetActive(false);
    if (revives) revives();
}

namespace {

IRewardAd* shownAd() {
    ICloudSave* cloud = ServiceSlot<ICloudSave>::get();
    IRewardAd* ad = ServiceSlot<IRewardAd>::get();
    // A missing cloud service counts as no network, so the advertisement needs both services.
    return cloud && cloud->networkCheck() ? ad : nullptr;
}

} // namespace

void adRebirthPopup::ask(RunDecision answer) {
    if (answered) return;
    if (answer == RunDecision::adRevival && !shownAd()) return;
    if (input) {
        input->request(ReplayInput::decision(answer));
        return;
    }
    if (answer == RunDecision::adRevival) watchingAd();
    if (answer == RunDecision::gemRevival) payGem();
    if (answer == RunDecision::giveUp) cancel();
}

void adRebirthPopup::watchingAd() {
    if (answered) return;
    IRewardAd* ad = shownAd();
    if (!ad) return;
    ad->showRewardAd(
        [this, alive = std::weak_ptr<bool>(lifetime)] {
            // The weak pointer expires with the popup, so it must be tested before answered, which
            // is read through this.
            if (alive.expired() || answered) return;
            if (input)
                input->request(ReplayInput::decision(RunDecision::adReward));
            else
                adRewarded();
        },
        {});
    adStarted();
}

void adRebirthPopup::adStarted() {
    // The clock goes on from 2.5 s, so the bar drops to 1 - 2.5 / 3, about 0.17.
    if (!answered) time = offerSeconds - 0.5f;
}

void adRebirthPopup::adRewarded() {
    if (answered) return;
    user->AdRecord(user->AdRecord() + 1);
    if (user->DayQuestAd() == 0) user->DayQuestAd(1);
    revive();
}

void adRebirthPopup::payGem() {
    // The price is checked again here because the balance may have changed between the request and
    // the step that plays it.
    if (answered || user->Gem() < gemPrice) return;
    user->Gem(user->Gem() - gemPrice);
    // Kept at once: closing the game before the result would otherwise give the revival back free.
    user->saveOffLineData();
    if (ICloudSave* cloud = ServiceSlot<ICloudSave>::get()) cloud->SaveDataServer();
    revive();
}

void adRebirthPopup::cancel() {
    if (answered) return;
    answered = true;
    const auto ends = timeover;
    gameObject().SetActive(false);
    if (ends) ends();
}

void adRebirthPopup::close() {
    answered = true;
    gameObject().SetActive(false);
}

} // namespace pellora
