// SoakCheck: each ledger against the account's record, boards and mailbox.
#include "SoakCheck.h"

#include <httplib.h>

#include <chrono>
#include <map>
#include <thread>

namespace pellora::soak {

namespace {

// An admin read, tried a few times: the check must not count a busy moment as a loss.
nlohmann::json adminGet(httplib::Client& client, const std::string& adminKey, const std::string& path) {
    // Any answer other than 200 is retried after a pause. When all five attempts fail the result
    // is null, which the callers treat as a missing record.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const auto res = client.Get(path, {{"X-Admin-Key", adminKey}});
        // With exceptions turned off, a malformed body gives a discarded value that is neither
        // object nor array, so it too counts as missing.
        if (res && res->status == 200) return nlohmann::json::parse(res->body, nullptr, false);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return nullptr;
}

} // namespace

Findings checkStore(const std::string& url, const std::string& adminKey,
                    const std::vector<std::string>& boards, const std::vector<PlayerLedger>& ledgers,
                    const std::vector<Gift>& gifts) {
    Findings f;
    httplib::Client client(url);
    client.set_read_timeout(30);
    auto get = [&](const std::string& path) { return adminGet(client, adminKey, path); };
    std::map<std::string, std::vector<const Gift*>> giftsTo;
    for (const Gift& g : gifts)
        giftsTo[g.uid].push_back(&g);
    for (const PlayerLedger& l : ledgers) {
        // Counted before the uid check, because it needs nothing from the server.
        f.grantedTwice += l.grantedTwice;
        if (l.uid.empty()) continue;
        const std::string who = ServerLink::segment(l.uid);

        f.ackedSaves += l.ackedSaves;
        const nlohmann::json account = get("/v1/admin/players/" + who);
        const nlohmann::json profile =
            account.is_object() ? account.value("profile", nlohmann::json()) : nullptr;
        if (l.lastAckedSave >= 0) {
            // Index of the newest sent save that matches the stored profile, or -1 for none.
            // Searching backwards lets identical saves count as the latest. If save 4 was the last
            // acknowledged, a match at 5 is fine, while 3 or -1 is a loss.
            long at = -1;
            if (!profile.is_null())
                for (long i = static_cast<long>(l.saves.size()) - 1; i >= 0 && at < 0; --i)
                    if (l.saves[static_cast<std::size_t>(i)] == digestOf(profile)) at = i;
            if (at < l.lastAckedSave) ++f.lostSaves;
        }

        f.ackedScores += l.ackedScores;
        for (const std::string& board : boards) {
            const auto best = l.bestAckedScore.find(board);
            if (best == l.bestAckedScore.end()) continue;
            const nlohmann::json entry =
                get("/v1/admin/leaderboards/" + ServerLink::segment(board) + "/players/" + who);
            const std::int64_t score = entry.is_object() ? entry.value("score", std::int64_t{-1}) : -1;
            const auto sent = l.scoresSent.find(board);
            // The board may hold a higher score whose answer never arrived, but it must be one
            // that was sent. With 500 acknowledged and 700 sent, 500 and 700 pass, while 450 and
            // 600 count as lost.
            if (score < best->second || sent == l.scoresSent.end() || !sent->second.count(score))
                ++f.lostScores;
        }

        // Every mailbox entry of the account, used or not, newest first, a page at a time.
        std::map<std::string, int> byKey;
        std::map<std::string, bool> usedById;
        for (long offset = 0;; offset += 100) {
            const nlohmann::json page =
                get("/v1/admin/players/" + who + "/mailbox?limit=100&offset=" + std::to_string(offset));
            const nlohmann::json items =
                page.is_object() ? page.value("items", nlohmann::json::array()) : nullptr;
            if (!items.is_array() || items.empty()) break;
            for (const nlohmann::json& item : items) {
                const std::string message = item.value("message", "");
                // The gift's key is the part of the message before the first slash, or the whole
                // message if there is none.
                ++byKey[message.substr(0, message.find('/'))];
                usedById[std::to_string(item.value("id", std::int64_t{0}))] = !item["used_at"].is_null();
            }
        }
        for (const Gift* g : giftsTo[l.uid]) {
            const int n = byKey[g->key];
            // A gift that was never acknowledged may be present or absent, but more than one copy
            // is counted either way.
            if (g->acked) {
                ++f.ackedGifts;
                if (n == 0) ++f.lostGifts;
            }
            if (n > 1) ++f.giftsTwice;
        }
        f.grantedClaims += static_cast<long>(l.granted.size());
        // An id with no mailbox entry reads as false and is counted. The entry this adds to the
        // map is false too, so the loop below passes over it.
        for (const std::string& id : l.granted)
            if (!usedById[id]) ++f.grantsNotUsed;
        for (const auto& [id, used] : usedById)
            if (used && !l.granted.count(id))
                ++(l.claimWaiting.count(id) ? f.claimsUnsettled : f.usedNotGranted);
    }
    return f;
}

} // namespace pellora::soak
