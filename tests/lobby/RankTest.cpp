// The ranking panel: rows as the boards answer them, the own row, the two views and the reuse of
// rows, against a real pellora-server holding other players' entries.
#include "PanelFixture.h"

#include "foundation/DataManager.h"
#include "foundation/WindowManager.h"
#include "foundation/messagePopup.h"
#include "lobby/rankComp.h"
#include "online/BackendManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace pellora::test {
namespace {

using nlohmann::json;

// An entry's "data" comes in three shapes, and each must parse: an object, null (skin 0 and an
// empty version), and a string that itself holds JSON.
TEST(RankRules, ListsAndOwnEntriesAreReadFromTheReplies) {
    auto list = rankComp::listOf(json::parse(R"({"list": [
        {"rank": 1, "nickname": "눈사람", "score": 125003, "data": {"_version": "1.0.2", "_skin": 4}},
        {"rank": 2, "nickname": "둘", "score": 90002, "data": null},
        {"rank": 3, "nickname": "셋", "score": 1000, "data": "{\"_version\":\"0.9\",\"_skin\":2}"}]})"));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].rank, 1);
    EXPECT_EQ(list[0].subdata._skin, 4);
    EXPECT_EQ(list[0].subdata._version, "1.0.2");
    EXPECT_EQ(list[1].subdata._skin, 0);
    EXPECT_EQ(list[1].subdata._version, "");
    EXPECT_EQ(list[2].rank, 3);
    EXPECT_EQ(list[2].subdata._skin, 2);
    // A ranking of -1 means the board has no entry for the player, and ownOf then answers an empty
    // optional. The reply carries no nickname, so the caller passes it in.
    EXPECT_FALSE(rankComp::ownOf(json::parse(R"({"ranking": -1, "score": 0, "data": null})"), "나"));
    auto own = rankComp::ownOf(json::parse(R"({"ranking": 12, "score": 5001, "data": {"_skin": 1}})"), "나");
    ASSERT_TRUE(own);
    EXPECT_EQ(own->rank, 12);
    EXPECT_EQ(own->nick, "나");
}

// Builds the ranking panel on demand and fills both boards with other players, so the tests can
// follow the rows as they appear over the frames.
class Ranking : public PanelFixture {
protected:
    rankComp& panel() {
        if (!panel_) panel_ = buildRankPanel(canvas())->GetComponent<rankComp>();
        return *panel_;
    }
    // Hidden rows stay in boxes, so the active ones are counted instead of taking the vector's
    // size. It reads panel_ directly: panel() must have been called before.
    int shownRows() const {
        int n = 0;
        for (rankBox* b : panel_->boxes)
            n += b->gameObject().activeSelf() ? 1 : 0;
        return n;
    }
    // `n` other players on both boards; player i scores (n - i) seconds and i % 7 bosses.
    void fillBoards(int n, const std::string& prefix) {
        BackendManager& backend = *BackendManager::instance();
        // A lower i scores higher, so index order is rank order. With n = 10, player 0 gets 1000 s
        // on the season board and 2000 s on the all-time board, and player 9 gets 100 s and 200 s.
        // The prefix keeps the devices of two calls apart.
        for (int i = 0; i < n; ++i) {
            std::string token =
                otherPlayer(prefix + "-device-" + std::to_string(i), prefix + std::to_string(i));
            // A fatal assertion leaves only this helper; the calling test records the failure and
            // runs on.
            ASSERT_FALSE(token.empty());
            score(token, backend.getRANK_CODE(), BackendManager::rankScore(i % 7, 100 * (n - i)), i % 19);
            score(token, backend.static_RANK_CODE(), BackendManager::rankScore(i % 7, 200 * (n - i)), i % 19);
        }
    }

    rankComp* panel_ = nullptr;
};

TEST_F(Ranking, ARowSplitsTheScoreIntoTimeAndBosses) {
    startOffline();
    rankBox* row = buildRankPanel(canvas())->GetComponent<rankComp>()->myRankBox;
    // preRank is set before the row is filled because the row reads it from the profile: -1 shows
    // as "#--", and 7 shows as "#7" after blink() below.
    profile().preRank = -1;
    // The score packs seconds times 1000 plus bosses: 125003 is 125 s and 3 bosses.
    row->setRankBox(3, "눈사람", 125003, rankSubData(4));
    EXPECT_EQ(row->rank->text(), "#3");
    EXPECT_EQ(row->boss->text(), "3");
    EXPECT_EQ(row->time->text(), UserGameData::getLifeTime(125, false) + "(125)");
    EXPECT_EQ(row->preRank->text(), "#--");
    EXPECT_EQ(row->skinIcon->sprite, DataManager::SkinSprite().at(SkinKeyList::citrusman));
    profile().preRank = 7;
    row->blink();
    EXPECT_EQ(row->rank->text(), "#--");
    EXPECT_EQ(row->time->text(), "응애 나 아기눈사람");
    EXPECT_EQ(row->version->text(), "ver-");
    EXPECT_EQ(row->preRank->text(), "#7");
    row->setBoxType(false);
    EXPECT_FALSE(row->preRank->gameObject().activeSelf());
}

TEST_F(Ranking, OfflineThePanelSaysSoAndShowsNothing) {
    startOffline();
    panel().open();
    frames(10);
    EXPECT_EQ(WindowManager::instance()->Win_message->msg->text(), "네트워크가 없어눈~");
    EXPECT_TRUE(panel().boxes.empty());
}

TEST_F(Ranking, BothViewsFillFromTheBoardsAndReuseTheirRows) {
    startOnline();
    fillBoards(10, "a");
    // The player: no season entry, an all-time entry below the others.
    BackendManager& backend = *BackendManager::instance();
    // 5 s with 2 bosses. The weakest of the ten others has 200 s on this board, so the player
    // comes eleventh there, while the season view shows "#--" for want of an entry.
    score(accountToken(server_->url()), backend.static_RANK_CODE(), 5002, 0);
    panel().open();
    ASSERT_TRUE(stepUntil([&] { return panel().arrived(); }));
    EXPECT_EQ(panel().rankTitle->text(), "시즌 랭-King");
    EXPECT_TRUE(panel().arrows[0]->activeSelf());
    EXPECT_FALSE(panel().arrows[1]->activeSelf());
    // Rows appear over several frames after the lists have arrived, hence a second wait.
    ASSERT_TRUE(stepUntil([&] { return shownRows() == 10; }));
    EXPECT_EQ(panel().boxes[0]->nickName->text(), "a0");
    EXPECT_EQ(panel().boxes[0]->time->text(), UserGameData::getLifeTime(1000, false) + "(1000)");
    EXPECT_EQ(panel().boxes[9]->rank->text(), "#10");
    EXPECT_EQ(panel().myRankBox->rank->text(), "#--");

    // Switching while rows appear stops the old filling and starts again from the top.
    panel().changeRankType();
    EXPECT_EQ(panel().rankTitle->text(), "전체 랭-King");
    // A single frame shows exactly one row: the ten season rows were hidden at once and the new
    // filling has only begun.
    frames(1);
    EXPECT_EQ(shownRows(), 1);
    ASSERT_TRUE(stepUntil([&] { return shownRows() == 11; }));
    EXPECT_EQ(panel().myRankBox->rank->text(), "#11");
    EXPECT_FALSE(panel().myRankBox->preRank->gameObject().activeSelf());

    // 28 entries after 10: 18 more rows are made.
    fillBoards(20, "b");
    panel().close();
    panel().open();
    // The season board now has 30 entries from the others, but the panel's list holds 28 of them.
    ASSERT_TRUE(stepUntil([&] { return panel().ssData.size() == 28; }));
    panel().close();
    panel().open();
    ASSERT_TRUE(stepUntil([&] { return shownRows() == 28; }));
    // The rows made for the earlier views count towards the 28; had they not been reused, there
    // would be more boxes than entries.
    EXPECT_EQ(panel().boxes.size(), 28u);
}

TEST_F(Ranking, AShorterListHidesTheRowsItDoesNotUse) {
    startOffline();
    panel().gameObject().SetActive(true);
    // Setting the four load flags by hand makes the panel take its lists as arrived, so rows can
    // be fed without a server. The object is activated directly because open() offline only shows
    // the network message.
    panel().completeRoadMySS = panel().completeRoadSD = panel().completeRoadMyAL = panel().completeRoadAD =
        true;
    auto entries = [](int n) {
        // Ranks run from 1 and scores fall by one second per rank with no bosses: rank 1 has
        // 99000, which is 99 s.
        std::vector<rankData> list;
        for (int i = 1; i <= n; ++i)
            list.push_back({i, "p" + std::to_string(i), 1000LL * (100 - i), rankSubData(0)});
        return list;
    };
    panel().allData = entries(28);
    panel().changeRankType(); // to the all-time view
    ASSERT_TRUE(stepUntil([&] { return shownRows() == 28; }));
    panel().ssData = entries(5);
    panel().changeRankType(); // back to the season view
    ASSERT_TRUE(stepUntil([&] { return shownRows() == 5; }));
    // Further frames would bring out rows that a filling left running from the longer list still
    // added after the count reached five.
    frames(30);
    EXPECT_EQ(shownRows(), 5);
    // The 23 spare rows are hidden, not destroyed, and wait for a longer list.
    EXPECT_EQ(panel().boxes.size(), 28u);
    EXPECT_EQ(panel().boxes[4]->nickName->text(), "p5");
}

} // namespace
} // namespace pellora::test
