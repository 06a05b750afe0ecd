// Verified scores: a recorded bot run sent with its score is replayed by the server and ranked;
// a changed input step, seed, profile or score, another build or tables, a damaged or oversized
// file are each refused with their code and record nothing; a client of another build is told to
// update; an account's checks are bounded in CPU time.
#include "RecordedRun.h"
#include "ReplayVerifier.h"
#include "TestServer.h"

#include <functional>

namespace pellora::server::test {
namespace {

const std::string kBoard = "/v1/leaderboards/Pellora-RANK-A01270B3-7AFED569";

class ReplayVerifyTest : public ServerTest {
protected:
    Reply submit(const Player& p, std::int64_t score, const std::string& bytes,
                 const std::string& build = replayBuild()) {
        return call("POST", kBoard + "/replays",
                    {{"score", score}, {"build", build}, {"replay", base64(bytes)}, {"data", {{"_skin", 0}}}},
                    p.token);
    }
};

TEST_P(ReplayVerifyTest, ARecordedRunIsReplayedAndRanked) {
    const Player p = player("device-replay-0001", "눈사람");
    const pellora::RunReplay& r = recorded();
    ASSERT_GT(r.outcome.survivalSeconds, 30);
    Reply w = submit(p, scoreOf(r), r.encode());
    ASSERT_EQ(w.status, 200) << w.body.dump();
    EXPECT_TRUE(w.body["verified"]);
    EXPECT_TRUE(w.body["recorded"]);
    Reply me = get(kBoard + "/me", p.token);
    EXPECT_EQ(me.body["ranking"], 1);
    EXPECT_EQ(me.body["score"], scoreOf(r));
}

struct Refusal {
    const char* name;
    // Changes the replay before it is encoded (encode signs it again, as a forger would).
    std::function<void(pellora::RunReplay&)> alter;
    // Changes the encoded bytes, or the claimed score.
    std::function<std::string(std::string)> damage;
    std::int64_t scoreChange;
    int status;
    const char* code;
};

void keep(pellora::RunReplay&) {}
std::string same(std::string b) {
    return b;
}

TEST_P(ReplayVerifyTest, AReplayThatDoesNotMakeTheScoreIsRefusedWithItsCodeAndRecordsNothing) {
    const Refusal cases[] = {
        {"one input step",
         [](pellora::RunReplay& r) {
             r.steps[600] = pellora::ReplayInput::stick(-pellora::ReplayInput::direction(r.steps[600]) +
                                                        pellora::Vector2{0.5f, 0});
         },
         same, 0, 422, "replay_mismatch"},
        {"the seed", [](pellora::RunReplay& r) { r.seed += 1; }, same, 0, 422, "replay_mismatch"},
        {"the profile",
         [](pellora::RunReplay& r) {
             const std::string from = "\"_statusLevel\":[0,0";
             r.profile.replace(r.profile.find(from), from.size(), "\"_statusLevel\":[4,4");
         },
         same, 0, 422, "replay_mismatch"},
        {"the score", keep, same, 1000, 422, "replay_score"},
        {"another build", [](pellora::RunReplay& r) { r.buildId = "pellora 0.0.9"; }, same, 0, 422,
         "replay_build"},
        {"other tables", [](pellora::RunReplay& r) { r.tableDigest ^= 1; }, same, 0, 422, "replay_tables"},
        {"a flipped byte", keep,
         [](std::string b) {
             b[b.size() / 2] ^= 1;
             return b;
         },
         0, 422, "replay_malformed"},
        {"cut short", keep, [](std::string b) { return b.substr(0, b.size() - 9); }, 0, 422,
         "replay_malformed"},
        {"too large", keep, [](std::string b) { return b + std::string(kReplayBytesMax, 'x'); }, 0, 413,
         "replay_too_large"},
    };
    const Player p = player("device-replay-0002", "눈사람");
    for (const Refusal& c : cases) {
        pellora::RunReplay r = recorded();
        c.alter(r);
        Reply w = submit(p, scoreOf(recorded()) + c.scoreChange, c.damage(r.encode()));
        EXPECT_EQ(w.status, c.status) << c.name << ": " << w.body.dump();
        EXPECT_EQ(w.code(), c.code) << c.name;
    }
    EXPECT_EQ(get(kBoard + "/me", p.token).body["ranking"], -1);
}

TEST_P(ReplayVerifyTest, AClientOfAnotherBuildIsToldToUpdate) {
    const Player p = player("device-replay-0003", "눈사람");
    Reply w = submit(p, scoreOf(recorded()), recorded().encode(), "pellora 0.0.9");
    EXPECT_EQ(w.status, 426) << w.body.dump();
    EXPECT_EQ(w.code(), "update_required");
}

PELLORA_BOTH_STORAGES(ReplayVerifyTest);

// A server where players play: the unchecked score route of earlier builds tells them to update.
class UncheckedScoreRoute : public ReplayVerifyTest {
protected:
    void configure(Settings& s) override { s.uncheckedScores = false; }
};

TEST_P(UncheckedScoreRoute, AScoreWithoutItsReplayIsToldToUpdateAndRecordsNothing) {
    const Player p = player("device-replay-0004", "눈사람");
    Reply w = call("POST", kBoard + "/scores", {{"score", 125003}, {"data", {{"_skin", 0}}}}, p.token);
    EXPECT_EQ(w.status, 426) << w.body.dump();
    EXPECT_EQ(w.code(), "update_required");
    EXPECT_EQ(get(kBoard + "/me", p.token).body["ranking"], -1);
    Reply verified = submit(p, scoreOf(recorded()), recorded().encode());
    EXPECT_EQ(verified.status, 200) << verified.body.dump();
}

PELLORA_BOTH_STORAGES(UncheckedScoreRoute);

TEST(ReplayBudget, AnAccountThatSpentItsCpuWaitsForTheRefillAndOthersDoNot) {
    ReplayBudget budget(2.0, 0.5); // two CPU seconds, half a second back each second
    EXPECT_EQ(budget.wait("a", 0), 0);
    budget.charge("a", 3.0, 0); // one second over
    EXPECT_EQ(budget.wait("a", 0), 2);
    EXPECT_EQ(budget.wait("b", 0), 0);
    EXPECT_EQ(budget.wait("a", 1'000'000), 1);
    EXPECT_EQ(budget.wait("a", 2'100'000), 0);
}

} // namespace
} // namespace pellora::server::test
