// questComp: the quest panel — three daily quests (an upgrade, a run in the quest skin, an ad)
// and four long quests (survival time, bosses in one run, ads, upgrades), their claims, and the
// lobby's quest badge.
//
// Opened by the lobby over its main page: buildQuestPanel makes the whole interface under a given
// parent; the lobby calls Init once (with its currency places and its badge), open/close from its
// buttons, refreshCheckQuest after an upgrade, and hands setNextDay to AuthManager::WhenTomorrow.
//
// The daily states live in the profile (0 not done, 1 claimable, 2 claimed); the game's events
// move them from 0 to 1, a claim to 2, a new day back to 0. A long quest never ends: a claim moves
// its baseline up or takes its threshold off its counter, so the next claim needs as much again.
// Daily quests need the network (their rewards are checked against the cloud copy); the long
// quests work offline.
#pragma once

#include "foundation/UIBase.h"
#include "foundation/UIInterface.h"
#include "lobby/lobbyLink.h"

#include <array>
#include <functional>
#include <string>

namespace pellora {

PELLORA_ENUM(questTmp, reinQstTxt, skinQstTxt, adQstTxt, qstTimeTxt, qstBossTxt, qstAdTxt, qstReinTxt)
PELLORA_ENUM(questImg, dayQst_Rein, dayQst_Skin, dayQst_Ad, dqr_black, dqs_black, dqa_black, qstTimeBtn,
             qstBossBtn, qstAdBtn, qstReinBtn)

class UserGameData;

class questComp : public UIBase, public UIInterface {
public:
    static constexpr Color transparent{0, 0, 0, 0};
    static constexpr Color orange{1, 0.575f, 0, 1};
    static constexpr Color dayStandard{0.8f, 0.8f, 0.8f, 1};
    static constexpr Color dayBlack{0, 0, 0, 0.5f};
    static constexpr Color qstBlack{0.5f, 0.5f, 0.5f, 1};
    static constexpr int longReward = 10; // gems for every long-quest claim

    std::optional<EnumNames> GetEnumText() const override { return EnumNames::of<questTmp>(); }
    std::optional<EnumNames> GetEnumImage() const override { return EnumNames::of<questImg>(); }

    std::array<bool, 5> getable{};

    void Init(const lobbyLink& lobby, std::function<void(bool)> exclamation);
    void open() override;
    void close() override;
    void refreshCheckQuest();
    void clearDayQuest(int i);
    void clearQuest(int i);
    void setNextDay();

    // ---- The rules, on a profile ----------------------------------------------------------------
    // The long quest's threshold from the quest table (the `time`, `boss`, `ad`, `rein` rows).
    static int questVal(int i);
    static bool claimable(const UserGameData& profile, int i);
    static std::string questText(const UserGameData& profile, int i);
    static void claimStep(UserGameData& profile, int i);
    static std::string skinQuestText(int skin);
    static std::string dayQuestText(int i, int questSkin);

private:
    bool refreshDayQuest();
    void refreshQuest(int i);
    Text* txt(questTmp t) const { return mTxts[toInt(t)]; }
    Image* img(questImg i) const { return mImgs[toInt(i)]; }

    lobbyLink lobby_;
    std::function<void(bool)> exclamation_;
};

GameObject* buildQuestPanel(GameObject& parent);

} // namespace pellora
