// resultPopup: records, banking, the opening sequence, the count-ups and the two buttons.
#include "run/resultPopup.h"

#include "foundation/BaseManager.h"
#include "foundation/EnumHelper.h"
#include "foundation/OnlineServices.h"
#include "foundation/SoundManager.h"
#include "foundation/UserGameData.h"
#include "foundation/WindowManager.h"
#include "foundation/celebrationEffect.h"
#include "foundation/gameValues.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace pellora {

namespace {

// Closes a run in two layers: the profile is settled at once, and the screen then catches up.
// resultInit ranks the time and starts opening, which writes the records, calls bank and only then
// animates. The count-ups that queueCount and counter play change shown alone, applying to showing
// the same factors bank used. opened holds back both buttons until the records are on the screen,
// and doubled and leaving keep each action from happening twice.
constexpr Color allTimeBlink{1, 0.5f, 0, 1};
constexpr Color seasonBlink{0.4f, 0.5f, 1, 1};

// Moves a group's rectangle to `height` and fades it in, both over a second.
void slideIn(CanvasGroup* group, float height) {
    // The getters make both tweens start from where the group stands; the fade shows because
    // resultInit has set alpha to 0.
    if (!group) return;
    GameObject& o = group->gameObject();
    RectTransform& rt = rectOf(o);
    const float x = rt.anchoredPosition().x;
    Tweens::To([&rt] { return rt.anchoredPosition().y; },
               [&rt, x](float y) {
                   rt.setAnchoredPosition({x, y});
               },
               height, 1.0f, &o);
    Tweens::To([group] { return group->alpha; }, [group](float a) { group->alpha = a; }, 1.0f, 1.0f, &o);
}

// A text appears twice its size and shrinks to its own over half a second.
void popIn(Text* text) {
    if (!text) return;
    Transform& t = text->transform();
    t.setLocalScale({2, 2, 1});
    Tweens::Scale(t, 1.0f, 0.5f).SetEase(Ease::inCirc);
}

// Halves go to the even neighbour under the default rounding mode: 2.5 gives 2 and 3.5 gives 4,
// while 405.6 gives 406.
int roundEven(float t) {
    return static_cast<int>(std::nearbyint(t));
}

} // namespace

// ---- Opening ------------------------------------------------------------------------------------

void resultPopup::resultInit(float time, int coin, int gem, int ap, int, int bossKills, int) {
    if (!user) user = BaseManager::userGameData.get();
    if (!user) {
        Log::error("resultPopup: no profile; the run's earnings cannot be banked");
        return;
    }
    for (GameObject* badge : per)
        if (badge) badge->SetActive(false);
    if (user->RemoveAd() && adsButton) adsButton->color = grey;
    setTouch(adsButton, false);
    setTouch(lobbyButton, false);

    // Ranked before opening overwrites the stored records. The all-time record is tested first,
    // since a time may beat both; a time equal to a record is not a new one.
    if (time > static_cast<float>(user->AllTimeRecord()))
        isNewRecord = 2;
    else if (time > static_cast<float>(user->SeasonTimeRecord()))
        isNewRecord = 1;
    else
        isNewRecord = 0;

    if (coinRow) coinRow->SetActive(coin > 0);
    if (gemRow) gemRow->SetActive(gem > 0);
    if (apRow) apRow->SetActive(ap > 0);
    gameObject().SetActive(true);
    if (topGroup) topGroup->alpha = 0;
    if (bottomGroup) bottomGroup->alpha = 0;

    // The count starts from the raw earnings and showing starts with no factor applied, so bank
    // and the count-ups share one base.
    shown = {coin, gem, ap};
    showing = rewardChain(shown);
    boss = bossKills;
    StartCoroutine(opening(time));
}

Routine resultPopup::opening(float time) {
    // The old season best is shown first; a new one replaces it only when it pops in below.
    if (bestRecord)
        bestRecord->setText(UserGameData::getLifeTime(static_cast<float>(user->SeasonTimeRecord()), false));
    if (record) record->setText("");
    showShown();
    if (recordTitle) recordTitle->setText("기  록");

    const int seconds = roundEven(time);
    if (isNewRecord > 0) {
        IRankingRecord* ranking = ServiceSlot<IRankingRecord>::get();
        user->setNewSeasonRecord(seconds);
        if (ranking) ranking->setSeasonRankingRecord(boss, replay);
        if (isNewRecord == 2) {
            user->setNewAllRecord(seconds);
            if (ranking) ranking->setAllRankingRecord(boss, replay);
        }
        StartCoroutine(blinking(isNewRecord == 2));
    }
    if (user->Skin() == user->QuestSkin() && user->DayQuestSkin() == 0) user->DayQuestSkin(1);
    user->WholeTimeRecord(user->WholeTimeRecord() + seconds);

    // Runs before the first wait, so the earnings are stored even if the animation never finishes,
    // and after the records and quest above, so that its save includes them. It also needs shown
    // untouched by any count-up.
    bank();
    Log::info("코인 : {}", banked.coin);

    slideIn(bottomGroup, bottomHeight);
    co_await WaitForSeconds{0.5f};
    slideIn(topGroup, topHeight);
    co_await WaitForSeconds{0.5f};

    // In the whole seconds the records keep, so that a new record never reads a second more than
    // the run beside it (405.6 s is kept as 406 s: the run reads 1계절 46초 as the record does).
    if (record) record->setText(UserGameData::getLifeTime(static_cast<float>(seconds), true));
    popIn(record);
    co_await WaitForSeconds{0.25f};

    if (isNewRecord > 0) {
        if (bestRecord)
            bestRecord->setText(
                UserGameData::getLifeTime(static_cast<float>(user->SeasonTimeRecord()), false));
        popIn(bestRecord);
        if (WindowManager::exists())
            if (celebrationEffect* party = WindowManager::instance()->Win_celebrate) party->whenNewResult();
    }
    if (!user->RemoveAd()) setTouch(adsButton, true);
    setTouch(lobbyButton, true);
    // From here doubleCoin and goHome respond, even while the badges below are still counting.
    opened = true;

    for (std::size_t i = 0; i < badgeCount; ++i) {
        const auto kind = static_cast<mulCoinChkList>(i);
        if (!user->chkMulCoinList(kind)) continue;
        Log::info("{}", EnumHelper::EnumToString(kind));
        co_await WaitForSeconds{0.5f};
        if (per[i]) per[i]->SetActive(true);
        // One badge at a time: queueCount sets counting at once, so the wait below holds until the
        // queue is empty, including a doubling asked for meanwhile.
        queueCount({false, gameValues::mulCoinVal[i]});
        co_await WaitUntil{[this] { return !counting; }};
    }
}

Routine resultPopup::blinking(bool allTime) {
    if (titleBackImg) titleBackImg->gameObject().SetActive(true);
    if (!recordTitle) co_return;
    recordTitle->setText("신 기 록");
    const Color lit = allTime ? allTimeBlink : seasonBlink;
    for (bool white = true;; white = !white) {
        recordTitle->color = white ? Color::white() : lit;
        co_await WaitForSeconds{0.2f};
    }
}

// ---- Banking ------------------------------------------------------------------------------------

void resultPopup::bank() {
    Log::info("코인 : {}", shown.coin);
    rewardChain chain(shown);
    for (std::size_t i = 0; i < badgeCount; ++i) {
        const auto kind = static_cast<mulCoinChkList>(i);
        if (!user->chkMulCoinList(kind)) continue;
        // The chain stays exact until value() is read: 15 coins with 1.1 and 1.05 become 15 x 110
        // x 105 = 173250 over 10000, read as 17.
        chain.apply(gameValues::mulCoinVal[i]);
        if (kind == mulCoinChkList::removeAD) {
            // The automatic doubling of ad removal counts as a watched advertisement.
            Log::info("removeAd : {}", user->RemoveAd());
            user->AdRecord(user->AdRecord() + 1);
            if (user->DayQuestAd() == 0) user->DayQuestAd(1);
        }
    }
    banked = chain.value();
    user->Coin(user->Coin() + banked.coin);
    user->Gem(user->Gem() + banked.gem);
    user->Ap(user->Ap() + banked.ap);
    user->GameReward(std::array<int, 3>{banked.coin, banked.gem, banked.ap});
    save();
}

void resultPopup::save() {
    user->saveOffLineData();
    if (ICloudSave* cloud = ServiceSlot<ICloudSave>::get()) cloud->SaveDataServer();
}

// ---- Count-ups ----------------------------------------------------------------------------------

void resultPopup::queueCount(Stage stage) {
    stages.push_back(stage);
    // A running counter takes the new stage from the queue itself, so a second one never changes
    // shown beside it.
    if (counting) return;
    counting = true;
    StartCoroutine(counter());
}

Routine resultPopup::counter() {
    while (!stages.empty()) {
        const Stage stage = stages.front();
        stages.pop_front();
        if (stage.doubling)
            showingFactor = 2;
        else
            showing.apply(stage.factors);
        const RewardAmounts reached = showing.value();
        // Doubles the truncated amount, as the profile does by adding banked twice: 5 coins x 1.1
        // are 5.5, read as 5, and doubled give 10, not 11.
        const RewardAmounts target{reached.coin * showingFactor, reached.gem * showingFactor,
                                   reached.ap * showingFactor};
        // A tenth of the coins shown when the stage starts, added per frame: from 275 to 550 the
        // step is 27, reaching 545 after ten frames and, capped by the min below, 550 on the
        // eleventh. Up to 100 coins the step is 1.
        const int step = shown.coin > 100 ? shown.coin / 10 : 1;
        co_await WaitForSeconds{1.0f};
        // Coins lead: once they reach their target the count stops and the others jump to theirs.
        while (shown.coin < target.coin) {
            shown.coin = std::min(shown.coin + step, target.coin);
            if (shown.gem < target.gem) shown.gem += 1;
            if (shown.ap < target.ap) shown.ap += 1;
            showShown();
            co_await NextFrame{};
        }
        // Also settles gems and ap that had too few frames, and a run without coins, for which the
        // loop never starts.
        shown = target;
        showShown();
    }
    // The queue was just found empty with no wait in between, so no stage is left without a
    // counter.
    counting = false;
}

void resultPopup::showShown() {
    if (coinText) coinText->setText(std::to_string(shown.coin));
    if (gemText) gemText->setText(std::to_string(shown.gem));
    if (apText) apText->setText(std::to_string(shown.ap));
}

// ---- Buttons ------------------------------------------------------------------------------------

void resultPopup::setTouch(Image* button, bool on) {
    if (button) button->raycastTarget = on;
}

void resultPopup::doubleCoin() {
    if (!user || !opened || doubled || user->RemoveAd()) return;
    ICloudSave* cloud = ServiceSlot<ICloudSave>::get();
    IRewardAd* ad = ServiceSlot<IRewardAd>::get();
    if (!cloud || !cloud->networkCheck() || !ad) return;
    const auto paid = [this, alive = std::weak_ptr<bool>(lifetime)] {
        // The expiry check comes first, because the popup may be gone and doubled must not be read
        // then. doubled is tested again because it is set only here, so a second advertisement
        // could be requested before the first one pays.
        if (alive.expired() || doubled) return;
        doubled = true;
        user->AdRecord(user->AdRecord() + 1);
        if (user->DayQuestAd() == 0) user->DayQuestAd(1);
        // bank has added these amounts once already, so adding them again makes the double.
        user->Coin(user->Coin() + banked.coin);
        user->Gem(user->Gem() + banked.gem);
        user->Ap(user->Ap() + banked.ap);
        user->GameReward(std::array<int, 3>{2 * banked.coin, 2 * banked.gem, 2 * banked.ap});
        save();
        queueCount({true, gameValues::mulCoinVal[0]});
        if (adsButton) adsButton->color = grey;
        setTouch(adsButton, false);
    };
    ad->showRewardAd(paid, {});
}

void resultPopup::Update() {
    if (opened && Engine::get().input().GetKeyDown(Key::Return)) goHome();
}

void resultPopup::goHome() {
    // leaving keeps a tap and a Return from starting the scene change twice.
    if (!user || !opened || leaving) return;
    leaving = true;
    if (WindowManager::exists())
        if (celebrationEffect* party = WindowManager::instance()->Win_celebrate) party->allClose();
    if (SoundManager::instance()) SoundManager::instance()->StopBGM();
    save();
    if (!BaseManager::instance()) {
        Log::warn("resultPopup: no application controller to change scenes");
        return;
    }
    BaseManager::instance()->convertScene("GameScene", SceneNum::LobbyScene);
}

} // namespace pellora
