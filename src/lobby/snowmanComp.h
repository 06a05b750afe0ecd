// snowmanComp: the snowman page of the lobby. A summary of the snowman (picture, hit points,
// attack, defence, regeneration and the equipped skin's effect) sits above two faces that one
// button swaps: the status face, where ap buy permanent levels of eight stats and coins buy ap,
// and the skin face, where skins are bought and equipped.
//
// buildSnowmanPage makes the whole page under a parent; the lobby then calls Init with its
// refresh callbacks. Every purchase changes the profile at once and saves it to the cloud.
#pragma once

#include "foundation/EnumArray.h"
#include "foundation/Enums.h"
#include "foundation/UIBase.h"
#include "platform/Sprite.h"

#include <functional>
#include <map>
#include <string>

namespace pellora {

class Button;
class UserGameData;
class skinBox;
class statusButton;

PELLORA_ENUM(snowmanImage, statImg, upgradeBtn, purchaseBtn, purchaseBtnMax)
PELLORA_ENUM(snowmanText, prevVal, nextVal, prevLvl, nextLvl, upgradePrice, nowSkinName, apPriceMax)

class snowmanComp : public UIBase {
public:
    Text* changeText = nullptr;
    GameObject* statusPanel = nullptr;
    GameObject* upGradePanel = nullptr;
    EnumArray<StatusData, Sprite> statImg{};
    EnumArray<StatusData, statusButton*> btns{};
    Text* apText = nullptr;
    StatusData selectStat = StatusData::hp;
    int upgradePrice = 0;

    GameObject* skinPanel = nullptr;
    Image* snowman = nullptr;
    Text *hpTxt = nullptr, *attTxt = nullptr, *defTxt = nullptr, *hpgenTxt = nullptr, *effTxt = nullptr;
    GameObject* skinBoxParent = nullptr;
    std::map<SkinKeyList, skinBox*> skinBoxies;
    SkinKeyList selectSkin = SkinKeyList::snowman;
    bool isStat = false;

    std::function<void()> costRefresh;
    std::function<void()> skinRefresh;
    std::function<void()> refreshExcla;

    std::optional<EnumNames> GetEnumText() const override { return EnumNames::of<snowmanText>(); }
    std::optional<EnumNames> GetEnumImage() const override { return EnumNames::of<snowmanImage>(); }

    void Init(std::function<void()> costRefreshCb, std::function<void()> skinRefreshCb,
              std::function<void()> refreshExclaCb);
    void OnClickChangeBtn();
    void openUpgradePanel(StatusData n);
    void pressUpgradeBtn();
    void closeUpgradePanel();
    void purchaseAp();
    void purchaseApMax();
    void purchaseBtnRefresh();
    void apPurchaseBtnRefresh();
    void changeSkin(SkinKeyList skin);
    void showSnowmanInfo();
    void statusBtnRefresh();

    // ---- The rules, apart from the panel ----
    // cost × (level ÷ costTerm + 1) with integer division; `cost` at every level when costTerm is 0.
    static int upgradePriceFor(int cost, int costTerm, int level);
    // The upgrade price of `s` at the profile's level, and the level cap (−1: none).
    static int priceOf(const UserGameData& p, StatusData s);
    static int levelCap(StatusData s);
    static std::string getStatName(StatusData s);
    // The stat's text now, or after one more level when `next`.
    static std::string getExplain(const UserGameData& p, StatusData s, bool next);

private:
    void statusStart();
    void skinStart();
    void refreshUpgradePanel();
    Text* text(snowmanText t) const { return mTxts.empty() ? nullptr : mTxts[toInt(t)]; }
    Image* image(snowmanImage i) const { return mImgs.empty() ? nullptr : mImgs[toInt(i)]; }
};

// Makes the whole snowman page (1440 × 2300 reference pixels, stretched over `parent`) and
// answers its root; the root holds the snowmanComp, whose Init the lobby calls.
GameObject* buildSnowmanPage(GameObject& parent);

} // namespace pellora
