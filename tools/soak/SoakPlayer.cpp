// SoakPlayer: the calls around a run, in the game's order, and the ledger of what was acknowledged.
#include "SoakPlayer.h"

#include "assembly/RunReplay.h"
#include "lobby/postBoxScript.h"
#include "online/BackendManager.h"

#include <functional>
#include <string_view>

namespace pellora::soak {

namespace {

using Clock = std::chrono::steady_clock;

// The pause of a start-up that could not sign in before it tries again (its retry notice, pressed).
constexpr auto signInRetry = std::chrono::seconds(1);

// The code goes through ServerLink::segment because it becomes one part of the path. Scores are
// posted to this path, each with its replay in the body.
std::string boardPath(const std::string& code) {
    return "/v1/leaderboards/" + ServerLink::segment(code) + "/replays";
}

} // namespace

// Parsing has already dropped the whitespace and nlohmann::json keeps object keys sorted, so two
// texts that differ only in layout or key order give the same digest. std::hash promises equal
// results only within one run of the program, so digests must not be stored and compared later.
std::uint64_t digestOf(const nlohmann::json& value) {
    return std::hash<std::string_view>{}(value.dump());
}

SoakPlayer::SoakPlayer(int index, const Settings& settings, const std::vector<RunResult>& runs,
                       CallTally& tally)
    : index_(index), runs_(runs), tally_(tally), rankCode_(settings.rankCode),
      staticRankCode_(settings.staticRankCode), link_(settings), credential_(makeDeviceCredential()) {}

void SoakPlayer::call(const std::string& method, const std::string& path, const nlohmann::json& body,
                      std::function<void(const ApiReply&)> then) {
    busy_ = true;
    ++tally_.sent;
    // busy_ is cleared before then runs, because then may start the next call, which sets it
    // again; clearing it afterwards would let update() start a second call beside that one.
    auto done = [this, then = std::move(then)](const ApiReply& r) {
        busy_ = false;
        if (r.ok())
            ++tally_.answered;
        else if (r.status > 0)
            ++tally_.refused;
        else
            ++tally_.lost;
        then(r);
    };
    // A string body is already JSON text, as in save(); passed on as a json value it would be sent
    // as one quoted string.
    if (body.is_string())
        link_.callRaw(method, path, body.get<std::string>(), std::move(done));
    else
        link_.call(method, path, body, std::move(done));
}

void SoakPlayer::update(Clock::time_point now) {
    // This runs even while a call is in flight or the player is stopping, since the answers that
    // clear busy_ arrive through it.
    link_.update();
    if (busy_ || stopping_ || now < wakeAt_) return;
    switch (stage_) {
    case Stage::signIn:
        // Sign-in does not pass through call(), so it keeps busy_ and the tally itself. A good
        // status without a uid counts as refused, and the stage stays signIn for another try.
        busy_ = true;
        ++tally_.sent;
        link_.signIn(credential_, [this](const ApiReply& r) {
            busy_ = false;
            const auto uid = textOf(r.body, "uid");
            if (!r.ok() || !uid) {
                ++(r.status > 0 ? tally_.refused : tally_.lost);
                wakeAt_ = Clock::now() + signInRetry;
                return;
            }
            ++tally_.answered;
            ledger_.uid = *uid;
            stage_ = Stage::firstSave;
        });
        return;
    case Stage::firstSave:
        // A new account's first record, as the start-up writes it.
        save(Stage::run);
        return;
    case Stage::run: {
        // The index offsets the players so they do not all play the same run at once: with 8 runs,
        // player 5 after 4 runs plays run 9 % 8 = 1. runs_ must not be empty.
        const RunResult& r = runs_[static_cast<std::size_t>(index_ + runsPlayed_) % runs_.size()];
        wakeAt_ =
            now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(r.wallSeconds));
        stage_ = Stage::result;
        return;
    }
    case Stage::result: {
        // Taken before runsPlayed_ goes up, so that the replay sent later belongs to the run just
        // scored.
        scoredRun_ = static_cast<std::size_t>(index_ + runsPlayed_) % runs_.size();
        const RunResult& r = runs_[scoredRun_];
        const int seconds = r.seconds;
        ++runsPlayed_;
        // The result: records first, then the earnings banked (a new profile has no multiplier).
        std::vector<std::pair<std::string, std::int64_t>> scores;
        // Only a strictly longer time is a record: against 120 seconds, another 120 sends nothing
        // and 121 sends a score. The record is raised before the score is sent, so a score that
        // fails is not sent again by itself.
        if (seconds > profile_.SeasonTimeRecord()) {
            profile_.setNewSeasonRecord(seconds);
            scores.emplace_back(rankCode_, BackendManager::rankScore(r.bosses, seconds));
        }
        if (seconds > profile_.AllTimeRecord()) {
            profile_.setNewAllRecord(seconds);
            scores.emplace_back(staticRankCode_, BackendManager::rankScore(r.bosses, seconds));
        }
        profile_.Coin(profile_.Coin() + r.coins);
        profile_.Gem(profile_.Gem() + r.gems);
        profile_.PlayCount(profile_.PlayCount() + 1);
        sendScores(std::move(scores));
        return;
    }
    case Stage::access:
        call("POST", "/v1/access", nullptr, [this](const ApiReply& r) {
            const auto count = textOf(r.body, "postbox_count");
            const bool mail = r.ok() && count && *count != "0";
            stage_ = mail || !ledger_.claimWaiting.empty() ? Stage::mailbox : Stage::run;
        });
        return;
    case Stage::mailbox:
        // A waiting claim takes the whole visit. Listing the mailbox first could lead to claim(),
        // which replaces both the waiting entries and their key.
        if (!ledger_.claimWaiting.empty()) {
            ++ledger_.claimsSentAgain;
            sendClaim();
            return;
        }
        call("GET", "/v1/mailbox", nullptr, [this](const ApiReply& r) {
            std::vector<std::string> ids;
            if (const nlohmann::json* items = r.ok() ? member(r.body, "item") : nullptr;
                items && items->is_array())
                for (const nlohmann::json& item : *items)
                    if (const auto id = textOf(item, "uid")) ids.push_back(*id);
            stage_ = Stage::run;
            if (!ids.empty()) claim(std::move(ids));
        });
        return;
    case Stage::claimSave:
        save(Stage::run);
        return;
    }
}

void SoakPlayer::save(Stage next) {
    const std::string text = profile_.getUserData();
    const long serial = static_cast<long>(ledger_.saves.size());
    // Recorded before sending, so a save whose answer is lost still counts as sent. If saves 0 and
    // 1 are acknowledged and 2 gets no answer, lastAckedSave is 1 and the store may rightly hold 1
    // or 2.
    ledger_.saves.push_back(digestOf(nlohmann::json::parse(text)));
    stage_ = next;
    call("PUT", "/v1/records/User/" + ServerLink::segment(ledger_.uid), text,
         [this, serial](const ApiReply& r) {
             if (!r.ok()) return;
             ++ledger_.ackedSaves;
             if (serial > ledger_.lastAckedSave) ledger_.lastAckedSave = serial;
         });
}

// Sends one score per call, each reply starting the next whether or not it succeeded, and ends
// with the save. Two records therefore make three calls in a row. They are started from replies,
// so stop() does not cut the chain short.
void SoakPlayer::sendScores(std::vector<std::pair<std::string, std::int64_t>> scores) {
    if (scores.empty()) {
        save(Stage::access);
        return;
    }
    const auto [code, score] = scores.front();
    scores.erase(scores.begin());
    ledger_.scoresSent[code].insert(score);
    // With the run's replay, as the game sends a record: the server replays it before it records it.
    nlohmann::json body{{"score", score},
                        {"build", replayBuildId()},
                        {"replay", BackendManager::base64(runs_[scoredRun_].replay)},
                        {"data", nlohmann::json::parse(profile_.getRankData(profile_.Skin()))}};
    call("POST", boardPath(code), body,
         [this, code, score, rest = std::move(scores)](const ApiReply& r) mutable {
             if (r.ok()) {
                 ++ledger_.ackedScores;
                 std::int64_t& best = ledger_.bestAckedScore[code];
                 if (score > best) best = score;
             }
             sendScores(std::move(rest));
         });
}

void SoakPlayer::claim(std::vector<std::string> ids) {
    // One key per claim, made here and not in sendClaim(), so that every repeat carries the same
    // key.
    claimKey_ = randomToken(32);
    ledger_.claimWaiting = std::set<std::string>(ids.begin(), ids.end());
    sendClaim();
}

void SoakPlayer::sendClaim() {
    nlohmann::json list = nlohmann::json::array();
    for (const std::string& id : ledger_.claimWaiting)
        list.push_back(id);
    // Set before the answer is known: a failed claim leaves the player going on to its next run,
    // and only a granted one moves it to claimSave.
    stage_ = Stage::run;
    call("POST", "/v1/mailbox/use", nlohmann::json{{"ids", list}, {"claim_key", claimKey_}},
         [this](const ApiReply& r) {
             if (!r.ok()) {
                 // No reply, or the server could not take it then: the claim may have been used on
                 // the server or not, and waits to be sent again with its key. An entry refused for
                 // good (used, expired, unknown) settles it with nothing.
                 const bool forGood = r.status == 400 || r.status == 404 || r.status == 409 ||
                                      r.status == 410 || r.status == 422;
                 // A 409 empties the waiting set, while a 503 or no reply keeps it for the next
                 // visit.
                 if (forGood) ledger_.claimWaiting.clear();
                 return;
             }
             const nlohmann::json* items = member(r.body, "item");
             if (!items || !items->is_array()) return;
             ledger_.claimWaiting.clear();
             for (const nlohmann::json& item : *items) {
                 const auto id = textOf(item, "uid");
                 if (!id) continue;
                 // An entry already in the granted set is counted but not applied, so the profile
                 // never banks it twice.
                 if (!ledger_.granted.insert(*id).second) {
                     ++ledger_.grantedTwice;
                     continue;
                 }
                 postBoxScript::apply(postBoxScript::grantOf(item), profile_);
             }
             stage_ = Stage::claimSave;
         });
}

} // namespace pellora::soak
