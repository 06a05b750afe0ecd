// LobbyScene: the lobby between runs — the wealth at the top (coins, gems), the three-page pager
// (store, snowman, lobby) with its tabs, the lobby page with the nickname, the season record, the
// snowman in its skin, the radar (lobbyComp) and the start control, and the optional update
// notice. The rewards of the last run fly into the wealth display when the lobby opens.
//
// While it is open it looks for a new calendar day at every ten-minute mark of the device's local
// clock (and once at its start). On the desktop, Esc backs out: it closes the update notice, or
// brings the pager back to the lobby page; Return on the lobby page starts a run.
//
// The quest, ranking, mailbox, options and nickname panels are not part of this lobby yet; the
// store and snowman pages show their titles and what the profile holds.
#pragma once

#include "foundation/EnumInfo.h"
#include "foundation/UIBase.h"

#include <ctime>
#include <string>

namespace pellora {

class NestedScrollManager;
class Scene;
class Snowfall;
class lobbyComp;

class LobbyScene : public UIBase {
public:
    PELLORA_NESTED_ENUM(eGO, Store, Snowman, Lobby, updatePanel);
    PELLORA_NESTED_ENUM(eImg, snowmanImg, stageImage, Coin, Gem, pageSnowmanImg);
    PELLORA_NESTED_ENUM(eTmp, CoinTxt, GemTxt, RecordTxt, nickName, upVersion, storeWealth, snowmanRecord);

    std::optional<EnumNames> GetEnumObject() const override { return EnumNames::of<eGO>(); }
    std::optional<EnumNames> GetEnumImage() const override { return EnumNames::of<eImg>(); }
    std::optional<EnumNames> GetEnumText() const override { return EnumNames::of<eTmp>(); }

    lobbyComp* lobbyCmp = nullptr;
    NestedScrollManager* pager = nullptr;
    Snowfall* snow = nullptr;
    bool isLobby = true;
    bool chkTomorrow = false;

    void Start() override;
    void Update() override;

    void PlayGame();
    // Shows the optional update notice for the published version `published`.
    void openUpdate(const std::string& published);
    void closeUpdate();
    void connectDownLoadURL();
    void refreshCost();
    void refreshFollowCost();
    void setStage();
    void refreshSnowImg();

    // The ten-minute day check for the local time `now`: true when it started a check.
    bool dayCheck(const std::tm& now);
    // How many day checks this lobby has started.
    int dayChecks() const { return dayChecks_; }

    // The season record as the lobby shows it.
    static std::string recordText(int seasonRecord);

    // Builds the lobby's objects in `scene`.
    static void build(Scene& scene);

private:
    void startDayCheck();
    void flyRewards();
    int dayChecks_ = 0;
    bool leaving_ = false;
};

} // namespace pellora
