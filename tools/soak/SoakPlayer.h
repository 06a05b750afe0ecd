// SoakPlayer: one simulated player of a soak, talking to the server through the game's own
// session (ServerLink: its sign-in, token refresh, time-outs and reachability checks), with the
// game's own profile (UserGameData) and mailbox grant rule (postBoxScript).
//
// A player does what the game does around a run, one call at a time: signs in (again a second
// later when that fails, as the start-up's retry notice does), writes its first record, then loops:
// a run (one of the bot's runs, lasting the wall time the bot took to play it at the fixed step),
// the result (a new record goes to the season and all-time boards with the run's replay, then the
// whole profile is saved), the lobby's access call and, when mail waits, the mailbox list and a
// claim of every entry followed by a save. A call that fails changes nothing and the player goes
// on, as the game does: the next whole save carries everything the lost one held, and mail not
// claimed stays for the next visit. A claim goes with a claim key, and one whose answer was lost
// (or that the server could not take then) waits and is sent again with the same key at the next
// visit to the mailbox, before the list, as the game's mailbox does.
//
// The ledger: every write the player sent and which of them the server acknowledged, so that the
// soak can check afterwards that each acknowledged one is in the store exactly once.
#pragma once

#include "foundation/UserGameData.h"
#include "online/ServerLink.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace pellora::soak {

// What one bot run came to, as its result banks and records it.
struct RunResult {
    int seconds = 0;
    int bosses = 0;
    int coins = 0;
    int gems = 0;
    double wallSeconds = 0;
    std::string replay; // the run's replay file, sent with its score as the game sends it
};

// The soak's counts of calls, shared by every player (main loop only).
struct CallTally {
    long sent = 0;
    long answered = 0; // 2xx
    long refused = 0;  // a status that is not 2xx
    long lost = 0;     // no reply (refused connection, cut off, timed out)
};

struct PlayerLedger {
    std::string uid;
    // Every whole save sent, as a digest of its canonical JSON, and the last one acknowledged.
    std::vector<std::uint64_t> saves;
    long lastAckedSave = -1;
    long ackedSaves = 0;
    // Per board: every score sent, and the best one acknowledged.
    std::map<std::string, std::set<std::int64_t>> scoresSent;
    std::map<std::string, std::int64_t> bestAckedScore;
    long ackedScores = 0;
    // Mailbox entries granted to the profile by an acknowledged claim, the entries of the claim
    // waiting to be sent again (its answer lost), and grants of an entry already granted.
    std::set<std::string> granted;
    std::set<std::string> claimWaiting;
    long grantedTwice = 0;
    long claimsSentAgain = 0; // claims sent again with their key after a lost answer
};

// The digest the soak compares saves by: of the JSON text in one canonical form.
std::uint64_t digestOf(const nlohmann::json& value);

class SoakPlayer {
public:
    SoakPlayer(int index, const Settings& settings, const std::vector<RunResult>& runs, CallTally& tally);

    // Main loop: runs the finished calls' answers and starts the player's next step when it is due.
    void update(std::chrono::steady_clock::time_point now);
    // No new step is started; the call in flight still finishes.
    void stop() { stopping_ = true; }
    bool idle() const { return !busy_; }
    const PlayerLedger& ledger() const { return ledger_; }

private:
    enum class Stage { signIn, firstSave, run, result, access, mailbox, claimSave };

    void call(const std::string& method, const std::string& path, const nlohmann::json& body,
              std::function<void(const ApiReply&)> then);
    void save(Stage next);
    void sendScores(std::vector<std::pair<std::string, std::int64_t>> scores);
    void claim(std::vector<std::string> ids);
    void sendClaim();

    int index_;
    const std::vector<RunResult>& runs_;
    CallTally& tally_;
    std::string rankCode_, staticRankCode_;
    ServerLink link_;
    DeviceCredential credential_;
    UserGameData profile_;
    PlayerLedger ledger_;
    std::string claimKey_; // of the claim in ledger_.claimWaiting, while there is one
    Stage stage_ = Stage::signIn;
    bool busy_ = false;
    bool stopping_ = false;
    long runsPlayed_ = 0;
    std::size_t scoredRun_ = 0; // the run whose result is being sent
    std::chrono::steady_clock::time_point wakeAt_{};
};

} // namespace pellora::soak
