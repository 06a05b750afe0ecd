// Leaderboards: best score per player with the nickname and data of that submission, ties
// ranked by the earlier submission, the own entry with "ranking" -1 when absent, and top-N lists.
#include "TestServer.h"

namespace pellora::server::test {
namespace {

// Scores are posted with a player's token and read back by two routes: the board itself for its
// top list, and /me for the caller's own entry. The admin archive empties a board and can copy it
// to another, which is why two boards are in use. The tests compare both views after improvements,
// lower scores, renames, a restart and an archive. Where a tie matters, the order of the posts
// decides the expected rank, so submissions must stay sequential.
const std::string kSeason = "/v1/leaderboards/Pellora-RANK-A01270B3-7AFED569";
const std::string kAllTime = "/v1/leaderboards/Pellora-RANK-0D39E8A1-E2FF99FE";

// Differing versions and skins show which submission's data a board has kept.
nlohmann::json rankData(const std::string& version, int skin) {
    return {{"_version", version}, {"_skin", skin}};
}

// Leaderboard score of a record: bosses + 1000 x whole seconds.
std::int64_t scoreOf(std::int64_t seconds, std::int64_t bosses) {
    // Bosses must stay below 1000 to be recoverable: 125 seconds and 3 bosses give 125003, from
    // which / 1000 yields 125 and % 1000 yields 3. A single second outweighs any such boss count.
    return bosses + 1000 * seconds;
}

class LeaderboardTest : public ServerTest {
protected:
    // Sends no nickname, so the one shown on the board has to come from the account behind the
    // token. The reply is returned unchecked, because some callers expect a score not to be
    // recorded.
    Reply record(const std::string& board, const Player& p, std::int64_t score, const nlohmann::json& data) {
        return call("POST", board + "/scores", {{"score", score}, {"data", data}}, p.token);
    }
};

TEST_P(LeaderboardTest, RecordOf125SecondsAnd3BossesRanksAndReadsBack) {
    Player p = player("device-aaaa-0001", "눈사람");
    ASSERT_EQ(scoreOf(125, 3), 125003);
    Reply w = record(kSeason, p, scoreOf(125, 3), rankData("1.0.2", 4));
    ASSERT_EQ(w.status, 200) << w.body.dump();
    EXPECT_TRUE(w.body["recorded"]);

    Reply list = get(kSeason + "?limit=28", p.token);
    ASSERT_EQ(list.body["list"].size(), 1u);
    const auto& e = list.body["list"][0];
    EXPECT_EQ(e["nickname"], "눈사람");
    EXPECT_EQ(e["score"], 125003);
    EXPECT_EQ(e["data"], rankData("1.0.2", 4));
    EXPECT_EQ(e["score"].get<std::int64_t>() / 1000, 125);
    EXPECT_EQ(e["score"].get<std::int64_t>() % 1000, 3);

    Reply me = get(kSeason + "/me", p.token);
    EXPECT_EQ(me.body["ranking"], 1);
    EXPECT_EQ(me.body["score"], 125003);
    EXPECT_EQ(me.body["data"], rankData("1.0.2", 4));
}

TEST_P(LeaderboardTest, NoEntryReadsAsRankingMinusOne) {
    Player p = player("device-aaaa-0001", "alone");
    Player q = player("device-bbbb-0002", "other");
    // Puts another player on the season board, so p is looked up once on a filled board and once
    // on an empty one.
    ASSERT_EQ(record(kSeason, q, 5000, rankData("1.0.0", 0)).status, 200);
    for (const auto& board : {kSeason, kAllTime}) {
        Reply me = get(board + "/me", p.token);
        EXPECT_EQ(me.status, 200);
        EXPECT_EQ(me.body["ranking"], -1) << board;
    }
    EXPECT_TRUE(get(kAllTime, p.token).body["list"].empty());
}

TEST_P(LeaderboardTest, KeepsTheBestSubmissionWithItsDataUnderTheAccountsNickname) {
    Player p = player("device-aaaa-0001", "first-name");
    ASSERT_EQ(record(kAllTime, p, scoreOf(200, 1), rankData("1.0.0", 1)).status, 200);
    // 150009 is below 200001 despite the nine bosses. The reply then carries the standing best,
    // not the score just sent.
    Reply lower = record(kAllTime, p, scoreOf(150, 9), rankData("1.1.0", 2));
    EXPECT_FALSE(lower.body["recorded"]);
    EXPECT_EQ(lower.body["score"], scoreOf(200, 1));
    auto me = get(kAllTime + "/me", p.token).body;
    EXPECT_EQ(me["nickname"], "first-name");
    EXPECT_EQ(me["data"], rankData("1.0.0", 1));

    // A new nickname renames the entry at once: a verified score cannot be sent again to carry it.
    ASSERT_EQ(call("PUT", "/v1/identity", {{"nickname", "second-name"}}, p.token).status, 200);
    me = get(kAllTime + "/me", p.token).body;
    EXPECT_EQ(me["nickname"], "second-name");
    EXPECT_EQ(me["score"], scoreOf(200, 1));
    EXPECT_EQ(me["data"], rankData("1.0.0", 1));
    EXPECT_EQ(get(kAllTime, p.token).body["list"][0]["nickname"], "second-name");

    Reply higher = record(kAllTime, p, scoreOf(201, 1), rankData("1.1.0", 2));
    EXPECT_TRUE(higher.body["recorded"]);
    me = get(kAllTime + "/me", p.token).body;
    EXPECT_EQ(me["nickname"], "second-name");
    EXPECT_EQ(me["score"], scoreOf(201, 1));
    EXPECT_EQ(me["data"], rankData("1.1.0", 2));
    // A better score replaces the player's entry and does not add a second one.
    EXPECT_EQ(get(kAllTime, p.token).body["list"].size(), 1u);
}

TEST_P(LeaderboardTest, OrdersByScoreThenEarlierSubmission) {
    // name, score, in submission order; an equal resubmission does not move a player back.
    const std::vector<std::pair<std::string, std::int64_t>> submissions = {
        {"tie-early", 90000}, {"top", 120005}, {"tie-late", 90000}, {"low", 1000}, {"tie-early", 90000}};
    std::map<std::string, Player> players;
    int n = 0;
    for (const auto& [name, score] : submissions) {
        // Only a new name creates an account and advances n, so the last submission comes from the
        // same tie-early player as the first.
        if (!players.count(name)) players[name] = player("device-rank-" + std::to_string(1000 + n++), name);
        ASSERT_EQ(record(kSeason, players[name], score, rankData("1.0.0", 0)).status, 200);
        // Moves the clock between submissions, so that equal scores differ in time.
        advanceClock(1);
    }
    auto list = get(kSeason, players["top"].token).body["list"];
    std::vector<std::string> order;
    for (const auto& e : list)
        order.push_back(e["nickname"]);
    // If the repeated 90000 had renewed tie-early's time, that player would now stand behind
    // tie-late.
    EXPECT_EQ(order, (std::vector<std::string>{"top", "tie-early", "tie-late", "low"}));
    const std::map<std::string, int> expectedRank = {
        {"top", 1}, {"tie-early", 2}, {"tie-late", 3}, {"low", 4}};
    for (const auto& [name, rank] : expectedRank)
        EXPECT_EQ(get(kSeason + "/me", players[name].token).body["ranking"], rank) << name;
}

TEST_P(LeaderboardTest, TopListHonoursTheLimitAndBoardsAreSeparate) {
    std::vector<Player> ps;
    // Scores run from 100000 for p0 to 129000 for p29. The best 28 therefore end at p2, and p0 is
    // last with rank 30.
    for (int i = 0; i < 30; ++i) {
        ps.push_back(player("device-many-" + std::to_string(1000 + i), "p" + std::to_string(i)));
        ASSERT_EQ(record(kSeason, ps.back(), scoreOf(100 + i, 0), rankData("1.0.0", 0)).status, 200);
    }
    auto list = get(kSeason + "?limit=28", ps[0].token).body["list"];
    ASSERT_EQ(list.size(), 28u);
    EXPECT_EQ(list[0]["nickname"], "p29");
    EXPECT_EQ(list[27]["nickname"], "p2");
    EXPECT_EQ(get(kSeason + "/me", ps[0].token).body["ranking"], 30);
    EXPECT_EQ(get(kAllTime + "/me", ps[0].token).body["ranking"], -1);
    EXPECT_EQ(get(kSeason + "?limit=0", ps[0].token).status, 400);
    EXPECT_EQ(get(kSeason + "?limit=abc", ps[0].token).status, 400);
}

TEST_P(LeaderboardTest, ListsReadBeforeAChangeShowTheChangeAfterIt) {
    // The lists are kept as text between changes of their board: each step below changes the board
    // (or, for the lower score, must not), and both lengths read before it must show it after.
    std::map<std::string, Player> ps;
    for (const char* name : {"a", "b", "c"})
        ps[name] = player(std::string("device-list-") + name + "000", name);
    struct Step {
        std::string who;
        std::int64_t score;
        std::vector<std::string> order; // the whole board afterwards, best first
    };
    const std::vector<Step> steps = {
        {"a", 3000, {"a"}},           {"b", 2000, {"a", "b"}}, {"b", 4000, {"b", "a"}}, // a new best moves up
        {"a", 1000, {"b", "a"}}, // a lower score changes nothing
        {"c", 5000, {"c", "b", "a"}},
    };
    auto names = [&](const std::string& query) {
        std::vector<std::string> out;
        const Reply reply = get(kSeason + query, ps["a"].token);
        for (const auto& e : reply.body["list"])
            out.push_back(e["nickname"]);
        return out;
    };
    for (const auto& step : steps) {
        // These two results are dropped on purpose: reading both lengths makes the server hold
        // their old text, so a list that was not renewed would show up after the submission.
        names("?limit=2");
        names("");
        ASSERT_EQ(record(kSeason, ps[step.who], step.score, rankData("1.0.0", 0)).status, 200);
        auto firstTwo = step.order;
        // The first step leaves one player on the board, and resizing straight to 2 would add an
        // empty name to the expected order.
        firstTwo.resize(std::min<std::size_t>(2, firstTwo.size()));
        EXPECT_EQ(names(""), step.order) << step.who << " " << step.score;
        EXPECT_EQ(names("?limit=2"), firstTwo) << step.who << " " << step.score;
    }
    // Archiving changes the board without a submission, so both kept lists have to be renewed here
    // as well.
    ASSERT_EQ(admin("POST", "/v1/admin/leaderboards/Pellora-RANK-A01270B3-7AFED569/archive").status, 200);
    EXPECT_TRUE(names("").empty());
    EXPECT_TRUE(names("?limit=2").empty());
    // The emptied board takes a score below the archived best.
    Reply fresh = record(kSeason, ps["c"], 100, rankData("1.0.0", 0));
    EXPECT_TRUE(fresh.body["recorded"]);
    EXPECT_EQ(fresh.body["score"], 100);
    EXPECT_EQ(names(""), std::vector<std::string>{"c"});
}

TEST_P(LeaderboardTest, RefusesBadScores) {
    Player p = player("device-aaaa-0001", "x");
    // In order: no score, a negative one, a number sent as text, a fraction, and a valid score
    // with 2,000 characters of data.
    const nlohmann::json bodies[] = {
        {{"data", rankData("1", 0)}},
        {{"score", -1}},
        {{"score", "125003"}},
        {{"score", 1.5}},
        {{"score", 10}, {"data", std::string(2000, 'd')}},
    };
    for (const auto& b : bodies)
        EXPECT_EQ(call("POST", kSeason + "/scores", b, p.token).status, 400) << b.dump();
    EXPECT_EQ(get(kSeason + "/me", p.token).body["ranking"], -1);
    // %20 decodes to a space, which a board code may not contain; the score itself is valid.
    EXPECT_EQ(call("POST", "/v1/leaderboards/bad%20code/scores", {{"score", 1}}, p.token).status, 400);
}

TEST_P(LeaderboardTest, RanksComeBackAfterARestartAndAnArchive) {
    // The in-memory index is rebuilt from the store at start and follows an archive.
    std::vector<Player> ps;
    for (int i = 0; i < 5; ++i) {
        ps.push_back(player("device-rank-000" + std::to_string(i), "p" + std::to_string(i)));
        ASSERT_EQ(record(kSeason, ps.back(), 1000 * (i % 3), rankData("1.0.0", i)).status, 200);
    }
    auto ranks = [&] {
        std::vector<std::int64_t> out;
        for (const auto& p : ps)
            out.push_back(get(kSeason + "/me", p.token).body["ranking"].get<std::int64_t>());
        return out;
    };
    // The scores are 0, 1000, 2000, 0 and 1000. So p2 leads, p1 precedes p4 at 1000, and p0
    // precedes p3 at 0.
    const std::vector<std::int64_t> expected = {4, 2, 1, 5, 3}; // ties: earlier submission first
    EXPECT_EQ(ranks(), expected);
    restartServer();
    // The same tokens are used again, so sign-ins must outlive the restart along with the order of
    // ties.
    EXPECT_EQ(ranks(), expected);
    EXPECT_EQ(get(kSeason + "?limit=2", ps[0].token).body["list"][0]["nickname"], "p2");

    ASSERT_EQ(admin("POST", "/v1/admin/leaderboards/Pellora-RANK-A01270B3-7AFED569/archive",
                    {{"copy_to", "Pellora-RANK-0D39E8A1-E2FF99FE"}})
                  .status,
              200);
    EXPECT_TRUE(get(kSeason, ps[0].token).body["list"].empty());
    // Rank 3 puts p4 behind p1 at the same score, so the copy has kept the order of submission and
    // not just the scores.
    EXPECT_EQ(get(kAllTime + "/me", ps[4].token).body["ranking"], 3);
    EXPECT_EQ(get(kSeason + "/me", ps[4].token).body["ranking"], -1);
}

PELLORA_BOTH_STORAGES(LeaderboardTest);

} // namespace
} // namespace pellora::server::test
