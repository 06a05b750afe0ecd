// The quest panel: the long quests' thresholds and baselines, the daily claims and the new day,
// and the lobby's badge, with the panel built as the lobby builds it.
#include "PanelFixture.h"

#include "foundation/DataManager.h"
#include "lobby/questComp.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace pellora::test {
namespace {

class Quests : public PanelFixture {
protected:
    questComp& panel() {
        if (!panel_) {
            panel_ = buildQuestPanel(canvas())->GetComponent<questComp>();
            panel_->Init(lobbyLink{}, [this](bool any) { badge_ = any; });
        }
        return *panel_;
    }
    std::string label(questTmp t) { return panel().mTxts[toInt(t)]->text(); }
    Color color(questImg i) { return panel().mImgs[toInt(i)]->color; }
    // Nothing claimable: the long counters at their baselines, the daily quests not done.
    void quiet() {
        profile().GetTimeReward(profile().AllTimeRecord());
        profile().GetBossReward(profile().BossRecord());
        profile().AdRecord(0);
        profile().ReinRecord(0);
        profile().DayQuest({0, 0, 0});
    }

    questComp* panel_ = nullptr;
    std::optional<bool> badge_;
};

TEST_F(Quests, ALongQuestPaysOncePerThresholdAndMovesItsBaseline) {
    startOffline();
    quiet();
    ASSERT_EQ(questComp::questVal(0), 120);
    // Best record 250 s: two claims of 120, the third waits for 360.
    profile().setNewAllRecord(250);
    profile().GetTimeReward(0);
    const int gem = profile().Gem();
    panel().open();
    EXPECT_TRUE(panel().getable[0]);
    EXPECT_EQ(color(questImg::qstTimeBtn), questComp::orange);
    panel().clearQuest(0);
    EXPECT_EQ(profile().GetTimeReward(), 120);
    EXPECT_TRUE(panel().getable[0]);
    panel().clearQuest(0);
    EXPECT_EQ(profile().GetTimeReward(), 240);
    EXPECT_FALSE(panel().getable[0]);
    panel().clearQuest(0);
    EXPECT_EQ(profile().GetTimeReward(), 240);
    EXPECT_EQ(profile().Gem(), gem + 20);
    EXPECT_EQ(color(questImg::qstTimeBtn), questComp::qstBlack);
    EXPECT_EQ(label(questTmp::qstTimeTxt), UserGameData::getTimeRecordToString(360) + "까지 버티기");

    // Ads 7 over a threshold of 5: one claim leaves 2.
    profile().AdRecord(7);
    panel().refreshCheckQuest();
    EXPECT_EQ(label(questTmp::qstAdTxt), "광고 처치 (7/5회)");
    panel().clearQuest(2);
    EXPECT_EQ(profile().AdRecord(), 2);
    EXPECT_EQ(label(questTmp::qstAdTxt), "광고 처치 (2/5회)");
    panel().clearQuest(2);
    EXPECT_EQ(profile().AdRecord(), 2);

    profile().BossRecord(3);
    profile().GetBossReward(2);
    panel().refreshCheckQuest();
    EXPECT_EQ(label(questTmp::qstBossTxt), "한번의 모험에서 보스 3마리 처치");
    panel().clearQuest(1);
    EXPECT_EQ(profile().GetBossReward(), 3);
    EXPECT_EQ(profile().Gem(), gem + 40);
}

TEST_F(Quests, TheBadgeLightsWhenOnlyALongQuestIsClaimable) {
    startOffline();
    quiet();
    panel();
    EXPECT_FALSE(*badge_);
    profile().ReinRecord(5);
    panel().refreshCheckQuest();
    EXPECT_TRUE(*badge_);
    panel().clearQuest(3);
    EXPECT_FALSE(*badge_);
}

TEST_F(Quests, WithoutTheNetworkTheDailyQuestsCannotBeClaimed) {
    startOffline();
    quiet();
    profile().DayQuest({1, 1, 1});
    const int coin = profile().Coin();
    panel().open();
    EXPECT_EQ(label(questTmp::skinQstTxt), "네트워크 해제");
    EXPECT_EQ(color(questImg::dayQst_Skin), questComp::transparent);
    EXPECT_EQ(color(questImg::dqs_black), questComp::dayBlack);
    EXPECT_FALSE(*badge_);
    panel().clearDayQuest(1);
    EXPECT_EQ(profile().Coin(), coin);
    EXPECT_EQ(profile().DayQuestSkin(), 1);
}

TEST_F(Quests, ADailyQuestIsClaimedOnceAndANewDayBringsItBack) {
    startOnline();
    quiet();
    profile().DayQuest({0, 1, 0});
    const int coin = profile().Coin();
    panel().open();
    EXPECT_TRUE(*badge_);
    EXPECT_EQ(color(questImg::dayQst_Skin), questComp::orange);
    EXPECT_EQ(color(questImg::dqs_black), questComp::transparent);
    EXPECT_EQ(color(questImg::dayQst_Rein), questComp::dayStandard);
    panel().clearDayQuest(1);
    panel().clearDayQuest(1);
    EXPECT_EQ(profile().Coin(), coin + 1000);
    EXPECT_EQ(profile().DayQuestSkin(), 2);
    EXPECT_EQ(label(questTmp::skinQstTxt), "완료");
    EXPECT_EQ(color(questImg::dqs_black), questComp::dayBlack);
    EXPECT_FALSE(*badge_);
    // The claim reached the cloud copy.
    ASSERT_TRUE(
        stepUntil([&] { return cloudRecord(server_->url())["value"]["_quest"]["_dayQuest"][1] == 2; }));

    // A profile owning only the default skin always gets it as the quest skin.
    profile().HasSkin(1);
    profile().QuestSkin(5);
    panel().setNextDay();
    EXPECT_EQ(profile().DayQuest(), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(profile().QuestSkin(), 0);
    const std::string snowman =
        DataManager::GetTable<std::string>(DataTable::skin, SkinKeyList::snowman, SkinValData::skinname);
    EXPECT_EQ(label(questTmp::skinQstTxt), snowman + "으로\n1회 플레이");
    EXPECT_EQ(label(questTmp::reinQstTxt), "능력치 1회 강화");

    // With several skins owned the pick is one of them.
    profile().HasSkin((1 << 0) | (1 << 4) | (1 << 9));
    for (int n = 0; n < 20; ++n) {
        panel().setNextDay();
        EXPECT_TRUE(profile().HasSkin() & (1 << profile().QuestSkin()));
    }
}

} // namespace
} // namespace pellora::test
