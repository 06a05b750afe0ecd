// LobbyScene: the lobby between runs — the wealth at the top (coins, gems), the three-page pager
// (store, snowman, lobby) with its tabs, the lobby page with the nickname, the season record, the
// snowman in its skin, the radar (lobbyComp) and the start control, and the optional update
// notice. The rewards of the last run fly into the wealth display when the lobby opens.
//
// While it is open it looks for a new calendar day at every ten-minute mark of the device's local
// clock (and once at its start). On the desktop, Esc backs out: it closes the update notice, or
// brings the pager back to the lobby page; Return on the lobby page starts a run.
//
// The lobby page opens the mailbox, quest and ranking panels and the options (whose nickname button
// opens the nickname popup); a badge on the mailbox and quest buttons says something waits there.
// A new profile meets the nickname popup at once. The store page sells products; the snowman page
// spends ap on the stats and buys and equips skins.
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
class nickChangePopup;
class optionComp;
class postComp;
class questComp;
class rankComp;
class snowmanComp;
class storeComp;

class LobbyScene : public UIBase {
public:
    PELLORA_NESTED_ENUM(eGO, Store, Snowman, Lobby, Quest, Rank, Post, option, nicChangePanel, updatePanel,
                        postExcla, questExcla);
    PELLORA_NESTED_ENUM(eImg, snowmanImg, stageImage, Coin, Gem);
    PELLORA_NESTED_ENUM(eTmp, CoinTxt, GemTxt, RecordTxt, nickName, upVersion);

    std::optional<EnumNames> GetEnumObject() const override { return EnumNames::of<eGO>(); }
    std::optional<EnumNames> GetEnumImage() const override { return EnumNames::of<eImg>(); }
    std::optional<EnumNames> GetEnumText() const override { return EnumNames::of<eTmp>(); }

    lobbyComp* lobbyCmp = nullptr;
    storeComp* store = nullptr;
    snowmanComp* snowman = nullptr;
    questComp* quest = nullptr;
    rankComp* rank = nullptr;
    postComp* post = nullptr;
    optionComp* option = nullptr;
    nickChangePopup* nickPanel = nullptr;
    NestedScrollManager* pager = nullptr;
    Snowfall* snow = nullptr;
    bool isLobby = true;
    bool chkTomorrow = false;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void PlayGame();
    // Close the sub-panels and open one of them over the lobby page.
    void openQuest();
    void openRank();
    void openPost();
    // On the lobby page: the options; with a sub-panel open: back to the lobby page.
    void openOption();
    // Hides the quest, ranking, mailbox, options and nickname panels.
    void allClose();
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
    // Each panel's Init with what it needs of the lobby (its wealth, its badges, the nickname).
    void wirePanels();
    void flyRewards();
    int dayChecks_ = 0;
    bool leaving_ = false;
};

} // namespace pellora
