// The soak's check against a real pellora-server: a ledger that matches the store finds nothing,
// and each kind of loss or double grant planted in the ledger or the store is found and counted
// under its kind. A check that cannot see losses would let the soak report "0 lost" for anything.
#include "SoakCheck.h"
#include "online/OnlineFixture.h"

#include <functional>

namespace pellora::test {
namespace {

using soak::digestOf;
using soak::Findings;
using soak::Gift;
using soak::PlayerLedger;

// The score is posted to this board, the ledger's score maps are keyed by it, and check() names it
// to checkStore, so the three have to stay the same id.
const std::string kBoard = "Pellora-RANK-A01270B3-7AFED569";

// Each test gets a server of its own, filled over HTTP with a small known state, and a ledger
// (truth) and gift list (gifts) that describe that state exactly. The tests then compare altered
// copies of the two against the unaltered store.
class SoakCheck : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start());
        const Call in =
            request(server.url(), "POST", "/v1/auth/signin",
                    R"({"device_id":"soakcheck0001","device_secret":"soakcheck-secret-0123456789"})");
        ASSERT_EQ(in.status, 200) << in.body.dump();
        uid = in.body["uid"];
        token = in.body["token"];
        ASSERT_EQ(request(server.url(), "PUT", "/v1/records/User/" + uid, R"({"a":1})", token).status, 200);
        ASSERT_EQ(request(server.url(), "POST", "/v1/leaderboards/" + kBoard + "/scores", R"({"score":5000})",
                          token)
                      .status,
                  200);
        // g1 claimed, g2 waiting, g4 claimed by a claim whose answer the player has not had yet (it
        // waits to be sent again with its key), dup twice.
        for (const char* key : {"g1", "g2", "g4", "dup", "dup"})
            ASSERT_EQ(request(server.url(), "POST", "/v1/admin/gifts",
                              nlohmann::json{{"to", uid},
                                             {"item_code", "gem"},
                                             {"item_count", 5},
                                             {"message", std::string(key) + "/점검 보상/0/5/0"}}
                                  .dump(),
                              "", kAdminKey)
                              .status /
                          100,
                      2);
        const Call box = request(server.url(), "GET", "/v1/admin/players/" + uid + "/mailbox?limit=100", "",
                                 "", kAdminKey);
        // A message begins with its gift's key, so "g1/점검 보상/0/5/0" files its entry's id under
        // "g1". Both "dup" entries fall on one key and the later one replaces the earlier, which
        // does no harm as long as nothing looks up ids["dup"].
        for (const auto& item : box.body["items"])
            ids[item["message"].get<std::string>().substr(0, item["message"].get<std::string>().find('/'))] =
                std::to_string(item["id"].get<long>());
        // On the server g1 and g4 are now equally used; only the ledger below tells them apart,
        // one as granted and the other as still waiting.
        for (const char* key : {"g1", "g4"})
            ASSERT_EQ(request(server.url(), "POST", "/v1/mailbox/" + ids[key] + "/use", "{}", token).status,
                      200);

        // What a player who saw all of that would hold in its ledger.
        truth.uid = uid;
        // lastAckedSave is an index into saves: 1 points at {"a":1}, the record put above. {"a":0}
        // stands for an earlier save that was overwritten, and is never sent to this server.
        truth.saves = {digestOf({{"a", 0}}), digestOf({{"a", 1}})};
        truth.lastAckedSave = 1;
        truth.ackedSaves = 2;
        truth.scoresSent[kBoard] = {5000};
        truth.bestAckedScore[kBoard] = 5000;
        truth.ackedScores = 1;
        // Grants and waiting claims are held by mailbox entry id, not by gift key.
        truth.granted = {ids["g1"]};
        truth.claimWaiting = {ids["g4"]};
        // "dup" is left out on purpose: its two entries are in the mailbox, but they count as a
        // double only once a case adds the gift to this list.
        gifts = {{uid, "g1", true}, {uid, "g2", true}, {uid, "g4", true}};
    }

    Findings check(const PlayerLedger& ledger, const std::vector<Gift>& sent) {
        return soak::checkStore(server.url(), kAdminKey, {kBoard}, {ledger}, sent);
    }

    // This also runs when an assertion in SetUp fails; kill() does nothing if no server was
    // started. The server goes before the folder that holds its database.
    void TearDown() override {
        server.kill();
        fs::remove_all(serverFolder);
    }

    // Has to be declared before server, whose constructor takes this path and writes its settings
    // file there.
    fs::path serverFolder = freshFolder("soak-check");
    ServerProcess server{serverFolder, testServerSettings()};
    std::string uid, token;
    std::map<std::string, std::string> ids;
    PlayerLedger truth;
    std::vector<Gift> gifts;
};

TEST_F(SoakCheck, ALedgerThatMatchesTheStoreFindsNothingLost) {
    const Findings f = check(truth, gifts);
    EXPECT_EQ(f.lost(), 0);
    EXPECT_EQ(f.twice(), 0);
    EXPECT_EQ(f.claimsUnsettled, 1) << "g4's claim still waits: the server holds its answer";
    // Two saves, one score, three gifts and one granted entry, seven in all.
    EXPECT_EQ(f.acknowledged(), 2 + 1 + 3 + 1);
}

TEST_F(SoakCheck, EachPlantedFaultIsFoundUnderItsKind) {
    struct Case {
        const char* fault;
        std::function<void(PlayerLedger&, std::vector<Gift>&)> plant;
        // The numbers in each row follow this order. The last is 1 in each row but the final one,
        // because g4's claim waits unless a case removes it.
        long lostSaves, lostScores, lostGifts, grantsNotUsed, usedNotGranted, twice, unsettled;
    };
    const Case cases[] = {
        {"a later acknowledged save is not the record",
         [](PlayerLedger& l, std::vector<Gift>&) {
             // {"a":2} was never sent, so the store still holds index 1 while the ledger says
             // index 2 was acknowledged.
             l.saves.push_back(digestOf({{"a", 2}}));
             l.lastAckedSave = 2;
         },
         1, 0, 0, 0, 0, 0, 1},
        {"the record is a later save whose answer was lost (not a loss)",
         [](PlayerLedger& l, std::vector<Gift>&) { l.lastAckedSave = 0; }, 0, 0, 0, 0, 0, 0, 1},
        {"the board holds less than the best acknowledged score",
         [](PlayerLedger& l, std::vector<Gift>&) {
             l.scoresSent[kBoard].insert(6000);
             l.bestAckedScore[kBoard] = 6000;
         },
         0, 1, 0, 0, 0, 0, 1},
        {"the board holds a better score that was sent (not a loss)",
         [](PlayerLedger& l, std::vector<Gift>&) {
             // The board keeps 5000, which is above 4000 and still in scoresSent, so a send whose
             // answer was lost explains it.
             l.scoresSent[kBoard].insert(4000);
             l.bestAckedScore[kBoard] = 4000;
         },
         0, 0, 0, 0, 0, 0, 1},
        {"an acknowledged gift is not in the mailbox",
         [this](PlayerLedger&, std::vector<Gift>& g) {
             g.push_back({uid, "g3", true});
         },
         0, 0, 1, 0, 0, 0, 1},
        {"a gift is in the mailbox twice",
         [this](PlayerLedger&, std::vector<Gift>& g) {
             // The false marks a gift whose sending was not acknowledged; two entries for it are
             // still a double.
             g.push_back({uid, "dup", false});
         },
         0, 0, 0, 0, 0, 1, 1},
        {"a granted entry is not used on the server",
         [this](PlayerLedger& l, std::vector<Gift>&) { l.granted.insert(ids["g2"]); }, 0, 0, 0, 1, 0, 0, 1},
        {"an entry was granted twice", [](PlayerLedger& l, std::vector<Gift>&) { l.grantedTwice = 1; }, 0, 0,
         0, 0, 0, 1, 1},
        {"an entry used on the server never reached the player, and no claim of it waits",
         [](PlayerLedger& l, std::vector<Gift>&) { l.claimWaiting.clear(); }, 0, 0, 0, 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        // Fresh copies for each case keep one planted fault from adding to the counts of the next.
        PlayerLedger ledger = truth;
        std::vector<Gift> sent = gifts;
        c.plant(ledger, sent);
        const Findings f = check(ledger, sent);
        EXPECT_EQ(f.lostSaves, c.lostSaves) << c.fault;
        EXPECT_EQ(f.lostScores, c.lostScores) << c.fault;
        EXPECT_EQ(f.lostGifts, c.lostGifts) << c.fault;
        EXPECT_EQ(f.grantsNotUsed, c.grantsNotUsed) << c.fault;
        EXPECT_EQ(f.usedNotGranted, c.usedNotGranted) << c.fault;
        // twice() covers both kinds of double, a gift put in the mailbox twice and an entry
        // granted twice.
        EXPECT_EQ(f.twice(), c.twice) << c.fault;
        EXPECT_EQ(f.claimsUnsettled, c.unsettled) << c.fault;
    }
}

} // namespace
} // namespace pellora::test
