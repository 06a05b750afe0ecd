// storeComp: the store page of the lobby. It sells through the platform's purchase service
// (remove-ads, the starting pack, the coin bonus, the skin pack, gem and ap packs), coins for gems,
// and free gems for a watched ad once every 30 minutes.
//
// A paid product's permanent part (remove-ads, the coin bonus, a skin) is written into the profile
// at once; its currencies go to the player's own mailbox with the purchase's receipt, which the
// server checks before it keeps the gift. The free gems go there too, with the ad reward the server
// issued. Every paid purchase opens the purchase window, saves the profile and reports to analytics.
//
// buildStorePage makes the whole page under a parent; the lobby then calls Init.
#pragma once

#include "foundation/Enums.h"
#include "foundation/UIBase.h"
#include "platform/Math.h"

#include <functional>
#include <memory>
#include <string>

namespace pellora {

class ContentSizeFitter;
class Image;
class RectTransform;
class Text;
class UserGameData;

// The offers' places, where the flying currencies start.
PELLORA_ENUM(storeTr, ad_gem, s_gem, m_gem, l_gem, s_ap, m_ap, l_ap, s_coin, m_coin, l_coin)

class storeComp : public UIBase {
public:
    GameObject* ad = nullptr;
    GameObject* start = nullptr;
    GameObject* bonus = nullptr;
    GameObject* skin = nullptr;
    Text* timer = nullptr;
    Image* ad_gemBox = nullptr;
    RectTransform* limit = nullptr;
    ContentSizeFitter* limitFitter = nullptr;
    RectTransform* special = nullptr;
    ContentSizeFitter* specialFitter = nullptr;
    GameObject* limitNote = nullptr;   // shown when the one-time section is sold out
    GameObject* specialNote = nullptr; // the same for the special section
    std::function<void(bool)> refreshExcla;
    bool adUsable = true;

    // Set by the lobby: its refreshFollowCost and where its Coin and Gem images are.
    std::function<void()> refreshFollowCost;
    std::function<Vector3()> coinPosition;
    std::function<Vector3()> gemPosition;

    std::optional<EnumNames> GetEnumTransform() const override { return EnumNames::of<storeTr>(); }

    void Init(std::function<void(bool)> refreshExclaCb);

    // Asks the purchase service for `product`; its answer runs the product's grant, or purchaseFail.
    void buy(const std::string& product);

    // The grants of the purchase service. Those with currencies send them with `receipt`.
    void getRemoveAd();
    void getAdd3per();
    void getStartPack(const std::string& receipt);
    void getSkinPack(const std::string& receipt);
    void getSmallGem(const std::string& receipt);
    void getMiddleGem(const std::string& receipt);
    void getLargeGem(const std::string& receipt);
    void getSmallAp(const std::string& receipt);
    void getMiddleAp(const std::string& receipt);
    void getLargeAp(const std::string& receipt);
    void purchaseFail();

    // The controls.
    void getSmallCoin();
    void getMiddleCoin();
    void getLargeCoin();
    void getAdGem();
    void limitInfo();
    void specialInfo();
    void chkPresent();

    void setLimitFitter();
    void setSpecialFitter();

    // Applies the coin bonus the profile holds to `c`; " (코인 보너스)" when any applied.
    static std::string calCoinBonus(const UserGameData& p, int& c);
    // What a pack's mailbox gift holds: its amounts (the extra ones when its permanent part was
    // owned before) with the coin bonus applied, and the title's bonus label.
    struct PackGift {
        int coin = 0, gem = 0, ap = 0;
        std::string label;
    };
    static PackGift packGift(const UserGameData& p, const std::string& product, bool owned);
    // The free-gem countdown text of `leftSec` seconds ("{0}:{1} 남음", or "광고보기" at 0).
    static std::string timerText(long long leftSec);

    void OnDestroy() override { *alive_ = false; }

private:
    // Answers of the purchase service and the server may come after the page is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    void commonTail(const std::string& key, const std::string& product);
    void currencyPack(const std::string& product, const std::string& title, backendPost item,
                      const std::string& receipt);
    void buyCoins(const std::string& product, storeTr place, int icons);
    // The free gem after a tap: the local countdown, the server's time, the ad, the server's reward.
    void adGemFlow();
    void afterServerTime();
    Routine timeCheckUpdate();
    Vector3 placeOf(storeTr t) const;
};

// Makes the whole store page (stretched over `parent`) and answers its root; the root holds the
// storeComp, whose Init the lobby calls.
GameObject* buildStorePage(GameObject& parent);

} // namespace pellora
