/*
 * Runs the store: platform purchases, coins paid for with gems, and free gems for watching an ad.
 * A platform purchase goes from buy to the grant method for its product, which sets profile flags
 * or sends the goods through the post box and ends in commonTail. Coins are instead credited
 * directly once the player confirms. The ad path passes through several asynchronous checks, with
 * adUsable barring a second attempt meanwhile. Callbacks that touch the component first test
 * alive_, since answers may arrive after it is gone.
 */
#include "lobby/storeComp.h"

#include "foundation/BaseManager.h"
#include "foundation/Context.h"
#include "foundation/DataManager.h"
#include "foundation/OnlineServices.h"
#include "foundation/PlayTimeManager.h"
#include "foundation/WindowManager.h"
#include "foundation/celebrationEffect.h"
#include "foundation/coingenerator.h"
#include "foundation/gameValues.h"
#include "foundation/messagePopup.h"
#include "foundation/purchasePopup.h"
#include "lobby/lobbyParts.h"
#include "online/AnalyticsManager.h"
#include "online/BackendManager.h"
#include "online/StoreManager.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/store/PurchaseService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <fmt/format.h>

#include <cfenv>
#include <cmath>
#include <memory>

namespace pellora {

namespace {

UserGameData& profile() {
    return *BaseManager::userGameData;
}

int productInt(const std::string& key, const char* column) {
    return DataManager::GetTable<int>(DataTable::product, key, column);
}

Sprite productImage(const std::string& key) {
    return DataManager::GetTable<Sprite>(DataTable::product, key, "image");
}

void saveToCloud() {
    if (auto* cloud = ServiceSlot<ICloudSave>::get()) cloud->SaveDataServer();
}

// Null while there is no BaseManager; callers then go on without a cool-down.
PlayTimeManager* timeKeeper() {
    BaseManager* base = BaseManager::instance();
    return base ? base->PlayTimeMng : nullptr;
}

// The after function is handed to the purchase popup, so without that popup it is dropped and not
// run here.
void openPurchase(const std::string& product, const std::string& title, bool big, std::function<void()> after,
                  bool celebrate) {
    WindowManager* wm = WindowManager::instance();
    if (wm->Win_purchase) {
        wm->Win_purchase->setOpen(productImage(product), title, std::move(after));
        wm->Win_purchase->setImgSize(big);
    }
    if (celebrate && wm->Win_celebrate) wm->Win_celebrate->whenPurchase();
}

// Five fields parted by slashes, in the fixed order key, title, coin, gem, ap. A slash inside the
// title would shift the fields behind it.
std::string giftMessage(const std::string& key, const std::string& title, int coin, int gem, int ap) {
    return fmt::format("{}/{}/{}/{}/{}", key, title, coin, gem, ap);
}

void refreshBadge(const std::function<void(bool)>& refreshExcla) {
    // The answer comes later, so the lambda keeps its own copy of the function and needs nothing
    // from the storeComp.
    BackendManager::instance()->getPostCount([refreshExcla](bool any) {
        if (refreshExcla) refreshExcla(any);
    });
}

} // namespace

// Changes c in place and answers a suffix for the gift's title, empty when no bonus applies.
// Bonuses build on each other and each step is rounded: with factors of 1.1 and 1.05, 1000 becomes
// 1100 and then 1155.
std::string storeComp::calCoinBonus(const UserGameData& p, int& c) {
    bool applied = false;
    const int mode = std::fegetround();
    // nearbyint obeys the current rounding mode, so the mode is fixed to nearest, with halves
    // going to the even number, and put back after the loop.
    std::fesetround(FE_TONEAREST);
    for (auto bit : {mulCoinChkList::mul_1st_10p, mulCoinChkList::mul_1st_5p, mulCoinChkList::mul_1st_3p}) {
        if (!p.chkMulCoinList(bit)) continue;
        c = static_cast<int>(std::nearbyint(static_cast<double>(c) * gameValues::bonusCoinVal[toInt(bit)]));
        applied = true;
    }
    std::fesetround(mode);
    return applied ? " (코인 보너스)" : "";
}

// Minutes and seconds are not padded: 125 seconds read 2:5. At zero or below the text invites the
// player to watch the ad.
std::string storeComp::timerText(long long leftSec) {
    if (leftSec <= 0) return "광고보기";
    return fmt::format("{}:{} 남음", leftSec / 60, leftSec % 60);
}

// owned means the player already had the permanent part of the pack, and the add columns are the
// compensation for it. It must be the state from before the purchase.
storeComp::PackGift storeComp::packGift(const UserGameData& p, const std::string& product, bool owned) {
    PackGift g{productInt(product, "coin"), productInt(product, "gem"), productInt(product, "ap"), ""};
    if (owned) {
        g.coin += productInt(product, "addcoin");
        g.gem += productInt(product, "addgem");
        g.ap += productInt(product, "addap");
    }
    // The coin bonus comes after the compensation is added, so it covers both amounts.
    g.label = calCoinBonus(p, g.coin);
    return g;
}

void storeComp::Init(std::function<void(bool)> refreshExclaCb) {
    refreshExcla = std::move(refreshExclaCb);
    // The platform's purchase service, made on the first visit of the store.
    if (!ServiceSlot<PurchaseService>::get()) StoreManager::instance();
    // Reopens the ad button, also when an earlier attempt never came to its end.
    adUsable = true;
    setLimitFitter();
    setSpecialFitter();
    StartCoroutine(timeCheckUpdate());
}

void storeComp::buy(const std::string& product) {
    auto* service = ServiceSlot<PurchaseService>::get();
    if (!service) {
        purchaseFail();
        return;
    }
    // The platform may answer after the store is gone. The weak pointer is tested before this is
    // touched.
    std::weak_ptr<bool> alive = alive_;
    service->purchase(product, [this, alive](const PurchaseResult& r) {
        if (alive.expired()) return;
        // Every outcome other than Completed shows the same failure message and grants nothing.
        if (r.outcome != PurchaseOutcome::Completed) {
            purchaseFail();
            return;
        }
        // The grant follows the product named in the result, not the one asked for.
        const std::string& p = r.product;
        // Each product id on sale needs a branch here; an id without one is logged and grants
        // nothing. The first two products only set profile flags and send no post, so they take no
        // receipt.
        if (p == "removead")
            getRemoveAd();
        else if (p == "bonus_3_0")
            getAdd3per();
        else if (p == "startpack")
            getStartPack(r.receipt);
        else if (p == "wildskinpack")
            getSkinPack(r.receipt);
        else if (p == "s_gem")
            getSmallGem(r.receipt);
        else if (p == "m_gem")
            getMiddleGem(r.receipt);
        else if (p == "l_gem")
            getLargeGem(r.receipt);
        else if (p == "s_ap")
            getSmallAp(r.receipt);
        else if (p == "m_ap")
            getMiddleAp(r.receipt);
        else if (p == "l_ap")
            getLargeAp(r.receipt);
        else
            Log::error("a completed purchase of {} has no grant", p);
    });
}

// Last step of every platform purchase. It runs after the grant has written its flags, so the save
// includes them. Where a post was sent, key is the same one as in its message, which ties the post
// to the analytics event.
void storeComp::commonTail(const std::string& key, const std::string& product) {
    UserGameData& p = profile();
    p.StoreUseCount(p.StoreUseCount() + 1);
    saveToCloud();
    Context ctx(key, "store");
    ctx.Product = DataManager::GetTable<std::string>(DataTable::product, product, "name");
    AnalyticsManager::instance()->Send(product, ctx);
}

void storeComp::getRemoveAd() {
    UserGameData& p = profile();
    // Ad removal is held twice, as a bit in the coin list and as a flag. setLimitFitter reads the
    // flag, so both are set together.
    p.AddMulCoinList(mulCoinChkList::removeAD);
    p.RemoveAd(true);
    openPurchase(
        "removead", "광고 제거", true, [this] { setLimitFitter(); }, true);
    commonTail(AnalyticsManager::getKey(), "removead");
}

void storeComp::getAdd3per() {
    UserGameData& p = profile();
    p.AddMulCoinList(mulCoinChkList::mul_1st_3p);
    p.MulCoin3p(true);
    openPurchase(
        "bonus_3_0", "추가 10%코인", true, [this] { setSpecialFitter(); }, true);
    commonTail(AnalyticsManager::getKey(), "bonus_3_0");
}

void storeComp::getStartPack(const std::string& receipt) {
    UserGameData& p = profile();
    // Read before getRemoveAd sets the flag; read later, it would be true for everyone and the
    // compensation would go to every buyer.
    const bool owned = p.RemoveAd();
    // Grants ad removal as a full purchase, with its own popup, store count, save and analytics
    // event, ahead of those for the pack.
    if (!owned) getRemoveAd();
    p.AddMulCoinList(mulCoinChkList::removeAD);
    p.RemoveAd(true);
    p.StartPack(true);
    const PackGift g = packGift(p, "startpack", owned);
    openPurchase(
        "startpack", "스타팅팩", true, [this] { setLimitFitter(); }, true);
    const std::string key = AnalyticsManager::getKey();
    BackendManager::instance()->PostboxItemSend(
        backendPost::pack, 0, giftMessage(key, "스타팅팩 구매" + g.label, g.coin, g.gem, g.ap),
        {{"receipt", receipt}});
    refreshBadge(refreshExcla);
    commonTail(key, "startpack");
}

void storeComp::getSkinPack(const std::string& receipt) {
    UserGameData& p = profile();
    p.SkinPack(true);
    // HasSkin is a bit mask with one bit per skin, at the position of the skin's enum value.
    const int wild = 1 << toInt(SkinKeyList::wildman);
    // Taken before the bit is set, for the same reason as in getStartPack. It picks the
    // compensation and is also sent along as permanent_owned.
    const bool owned = (p.HasSkin() & wild) != 0;
    if (!owned) p.HasSkin(p.HasSkin() | wild);
    const PackGift g = packGift(p, "wildskinpack", owned);
    openPurchase(
        "wildskinpack", "야수사람팩", true, [this] { setSpecialFitter(); }, true);
    const std::string key = AnalyticsManager::getKey();
    BackendManager::instance()->PostboxItemSend(backendPost::pack, toInt(SkinKeyList::wildman),
                                                giftMessage(key, "야수팩 구매" + g.label, g.coin, g.gem, 0),
                                                {{"receipt", receipt}, {"permanent_owned", owned}});
    refreshBadge(refreshExcla);
    commonTail(key, "wildskinpack");
}

// Adds nothing to the profile's balance: the gems or ap travel as a post with the receipt
// attached. item picks both the table column and the field of the message, so a gem pack sends its
// amount as gem and 0 as ap.
void storeComp::currencyPack(const std::string& product, const std::string& title, backendPost item,
                             const std::string& receipt) {
    const int amount = productInt(product, item == backendPost::gem ? "gem" : "ap");
    openPurchase(product, title, false, nullptr, false);
    const std::string key = AnalyticsManager::getKey();
    const int gem = item == backendPost::gem ? amount : 0;
    const int ap = item == backendPost::ap ? amount : 0;
    BackendManager::instance()->PostboxItemSend(item, amount, giftMessage(key, title, 0, gem, ap),
                                                {{"receipt", receipt}});
    refreshBadge(refreshExcla);
    commonTail(key, product);
}

void storeComp::getSmallGem(const std::string& receipt) {
    currencyPack("s_gem", "보석 조금", backendPost::gem, receipt);
}
void storeComp::getMiddleGem(const std::string& receipt) {
    currencyPack("m_gem", "보석 가방", backendPost::gem, receipt);
}
void storeComp::getLargeGem(const std::string& receipt) {
    currencyPack("l_gem", "보석 금고", backendPost::gem, receipt);
}
void storeComp::getSmallAp(const std::string& receipt) {
    currencyPack("s_ap", "AP 조금", backendPost::ap, receipt);
}
void storeComp::getMiddleAp(const std::string& receipt) {
    currencyPack("m_ap", "AP 뭉치", backendPost::ap, receipt);
}
void storeComp::getLargeAp(const std::string& receipt) {
    currencyPack("l_ap", "AP 가방", backendPost::ap, receipt);
}

void storeComp::purchaseFail() {
    WindowManager::instance()->showActMessage("결제에 실패했습눈다", [] {});
}

void storeComp::buyCoins(const std::string& product, storeTr place, int icons) {
    WindowManager* wm = WindowManager::instance();
    if (!wm->Win_message) return;
    // The dialog shows the amount without the coin bonus, which is added only on confirming.
    const int shown = productInt(product, "coin");
    std::weak_ptr<bool> alive = alive_;
    wm->Win_message->showPresentAct(
        fmt::format("{}코인", shown), productImage(product),
        [this, alive, product, place, icons] {
            if (alive.expired()) return;
            UserGameData& p = profile();
            // Price, amount and balance are read when the player confirms, not when the dialog
            // opens, because gems may have been spent or gained in between.
            const int price = productInt(product, "price");
            if (p.Gem() < price) {
                WindowManager::instance()->showMessage("보석이 모자랍니눈!");
                return;
            }
            p.Gem(p.Gem() - price);
            if (refreshFollowCost) refreshFollowCost();
            int c = productInt(product, "coin");
            // Only the raised amount matters here; the suffix is for gift titles and is ignored.
            calCoinBonus(p, c);
            p.Coin(p.Coin() + c);
            // The flying coins are mere show: the balance is already credited, so a missing
            // generator costs the player nothing.
            if (auto* coins = WindowManager::instance()->Win_coinGenerator)
                coins->getWealth2Point(placeOf(place), coinPosition ? coinPosition() : Vector3{},
                                       currency::coin, c, 0, icons);
            p.StoreUseCount(p.StoreUseCount() + 1);
            saveToCloud();
        },
        "");
}

void storeComp::getSmallCoin() {
    buyCoins("s_coin", storeTr::s_coin, 10);
}
void storeComp::getMiddleCoin() {
    buyCoins("m_coin", storeTr::m_coin, 15);
}
void storeComp::getLargeCoin() {
    buyCoins("l_coin", storeTr::l_coin, 22);
}

void storeComp::getAdGem() {
    // Taps are ignored while an attempt runs. Every way out of the flow below has to set adUsable
    // again, or the button stays dead until the next Init.
    if (!adUsable) return;
    adUsable = false;
    adGemFlow();
}

void storeComp::adGemFlow() {
    PlayTimeManager* keeper = timeKeeper();
    // The local timer is asked first, which spares a server call while the wait is plainly not
    // over.
    if (keeper && keeper->AdGem_LeftTime().count() > 0) {
        WindowManager::instance()->showMessage("조금만 더 기다려주세눈!");
        adUsable = true;
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    BackendManager::instance()->getTimeStamp(
        [this, alive] {
            if (!alive.expired()) afterServerTime();
        },
        [this, alive] {
            // A failed time check ends the attempt; the player may tap again.
            if (!alive.expired()) adUsable = true;
        });
}

void storeComp::afterServerTime() {
    UserGameData& p = profile();
    // A next time that lies 5000 or more past the last save ends the attempt without a message. A
    // smaller gap is let through: 12000 against 8000 differs by 4000 and goes on.
    if (p.NextAdGemTime() - p.LastSave() >= 5000) {
        adUsable = true;
        return;
    }
    auto* cloud = ServiceSlot<ICloudSave>::get();
    auto* ads = ServiceSlot<IRewardAd>::get();
    // The ad is shown only with a save service, a network and an ad service at hand, as the reward
    // needs the server afterwards.
    if (!cloud || !cloud->networkCheck() || !ads) {
        adUsable = true;
        return;
    }
    const int gems = productInt("ad_gem", "gem");
    std::weak_ptr<bool> alive = alive_;
    // Runs when the ad has been watched. Gems are still not given until the server answers with a
    // reward token, which goes along with the post as ad_reward.
    const auto paid = [this, alive, gems] {
        if (alive.expired()) return;
        BackendManager::instance()->requestAdReward([this, alive, gems](std::optional<std::string> reward) {
            if (alive.expired()) return;
            if (!reward) {
                // The server's own cool-down has not passed (another device, or a changed clock).
                WindowManager::instance()->showMessage("조금만 더 기다려주세눈!");
                adUsable = true;
                return;
            }
            // The profile is fetched anew, since this runs long after afterServerTime has returned
            // and its reference is gone.
            UserGameData& q = profile();
            q.AdRecord(q.AdRecord() + 1);
            if (q.DayQuestAd() == 0) q.DayQuestAd(1);
            BackendManager::instance()->PostboxItemSend(
                backendPost::gem, gems, giftMessage(AnalyticsManager::getKey(), "무료 보석", 0, gems, 0),
                {{"ad_reward", *reward}});
            refreshBadge(refreshExcla);
            // Renews the timer before the save and before taps are allowed again, so that the next
            // attempt meets the new wait.
            if (PlayTimeManager* k = timeKeeper()) k->adGemRefresh();
            saveToCloud();
            adUsable = true;
        });
    };
    // An ad closed before its end, or none to show, pays nothing: the free gem may be tried again.
    const auto unpaid = [this, alive] {
        if (!alive.expired()) adUsable = true;
    };
    ads->showRewardAd(paid, unpaid);
}

// Sets up the ad timer once, then redraws the text and the box every second without an end of its
// own.
Routine storeComp::timeCheckUpdate() {
    UserGameData& p = profile();
    p.NextAdGemTime(0);
    if (PlayTimeManager* keeper = timeKeeper()) {
        keeper->setAdGem();
        keeper->nowTime = p.LastSave();
    }
    for (;;) {
        // Asked for again on each round, so a keeper that appears or goes away is noticed. Without
        // one the time left is 0 and the ad shows as ready.
        PlayTimeManager* keeper = timeKeeper();
        const long long left =
            keeper ? std::chrono::duration_cast<std::chrono::seconds>(keeper->AdGem_LeftTime()).count() : 0;
        if (timer) timer->setText(timerText(left));
        if (ad_gemBox) ad_gemBox->color = left > 0 ? kLobbyGray : Color::white();
        co_await WaitForSecondsRealtime{1};
    }
}

// Hides what has been bought. Once both offers are gone, the note appears and the box shrinks to a
// fixed size; nothing here undoes that, as the flags are only ever set to true in the store.
void storeComp::setLimitFitter() {
    const UserGameData& p = profile();
    if (ad) ad->SetActive(!p.RemoveAd());
    if (start) start->SetActive(!p.StartPack());
    const bool soldOut = p.RemoveAd() && p.StartPack();
    if (limitNote) limitNote->SetActive(soldOut);
    if (soldOut && limit) {
        // The fitter goes off before the size is set, so that it cannot size the box again by its
        // content.
        if (limitFitter) limitFitter->setEnabled(false);
        limit->setSize({1350, 150});
    }
}

// Works like setLimitFitter, for the coin bonus and the skin pack.
void storeComp::setSpecialFitter() {
    const UserGameData& p = profile();
    if (bonus) bonus->SetActive(!p.MulCoin3p());
    if (skin) skin->SetActive(!p.SkinPack());
    const bool soldOut = p.MulCoin3p() && p.SkinPack();
    if (specialNote) specialNote->SetActive(soldOut);
    if (soldOut && special) {
        if (specialFitter) specialFitter->setEnabled(false);
        special->setSize({1350, 150});
    }
}

// The compensation of 4000 coins, 40 gems and 4 ap is written out as text, while packGift reads
// the add columns of the product table. A change there needs one here too.
void storeComp::limitInfo() {
    WindowManager::instance()->showActMessage(
        "<광고제거>\n상점의 [무료보석]을 제외한 게임 내 광고가 제거됩니다.\n\n<스타팅 "
        "팩>\n광고제거 후 스타팅팩 구매시\n4000코인, 40보석, 4AP 대체 지급",
        [] {});
}

// The 25000 coins and 250 gems are fixed text as well and have to match the table's add columns
// for wildskinpack.
void storeComp::specialInfo() {
    WindowManager::instance()->showActMessage(
        "<코인보너스>\n모험 습득 코인 증가\n상점 : 코인 구매량 증가\n※다음 코인구매, 모험부터 "
        "적용됩니다.\n\n<스킨 팩>\n스킨구매 "
        "후 스킨팩 구매시\n25000코인, 250보석 대체 지급",
        [] {});
}

void storeComp::chkPresent() {
    WindowManager::instance()->showMessage("해당 상품은 더 이상 구매할 수 없습니눈.");
}

Vector3 storeComp::placeOf(storeTr t) const {
    // A negative value turns into a huge one when unsigned, so the single size test below catches
    // both ends. A missing or null transform gives the zero vector, and the coins then start from
    // there.
    const auto i = static_cast<std::size_t>(toInt(t));
    return i < mTrs.size() && mTrs[i] ? mTrs[i]->position() : Vector3{};
}

} // namespace pellora
