// BackendManager: the game's client of pellora-server's game backend — server time, leaderboards,
// the mailbox, coupons and the player's identity.
//
// Each operation is one call through the account's session (AuthManager::link) with a callback.
// Replies come back on the main loop, where the callback runs with the reply parsed as JSON, since
// every callback changes the profile or the interface. A failed call — no reply, a time-out, a
// refusal, a reply that is not JSON or lacks the field the operation needs — writes the
// operation's log line and does not call the callback; a caller waiting for it keeps waiting. The
// one exception is getTimeStamp's optional `orElse`, which the cloud save uses to end its own wait.
//
// The three leaderboard table codes come from the settings. A leaderboard score is the bosses
// killed in the record run + 1000 × the record's whole seconds (readers split it back with ÷ and
// mod 1000); its data is the profile's rank data ({"_version", "_skin"}).
#pragma once

#include "foundation/Enums.h"
#include "foundation/OnlineServices.h"
#include "foundation/TSingleton.h"
#include "foundation/UserEntity.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pellora {

struct ApiReply;

class BackendManager : public TSingleton<BackendManager>, public IRankingRecord {
public:
    using Reply = std::function<void(const nlohmann::json&)>;

    void Init() override;
    void OnDestroy() override;

    // The leaderboard tables: all time, the previous season and the current season.
    const std::string& static_RANK_CODE() const { return staticRankCode_; }
    const std::string& PRE_RANK_CODE() const { return preRankCode_; }
    const std::string& getRANK_CODE() const { return rankCode_; }

    // score = boss + 1000 × seconds.
    static std::int64_t rankScore(int boss, int seconds) { return boss + 1000LL * seconds; }
    // Standard base64 with padding, as /replays reads a replay file.
    static std::string base64(const std::string& bytes);

    // Keeps the account id and sends the profile's nickname and the language (Korean).
    void setUid(const std::string& uid);
    const std::string& uid() const { return uid_; }

    // Server time: LastSave := server_timestamp × 1000, the ticker's clock := LastSave, then
    // `after`. `orElse` runs instead when the call fails.
    void getTimeStamp(std::function<void()> after, std::function<void()> orElse = {});
    void getPostCount(std::function<void(bool)> cb);

    void getRankingTotal(bool isSeason, Reply cb);
    // The score goes with the replay file of its run to the board's /replays, which records it only
    // once the server has replayed the run to that score.
    void setSeasonRankingRecord(int boss, const std::string& replay) override;
    void setAllRankingRecord(int boss, const std::string& replay) override;
    void getRankingPersonal(bool isSeason, Reply cb);
    void getPreSeasonRankingPersonal(Reply cb);

    void getPostboxList(Reply cb);
    // `proof` holds what the server checks a self-sent gift by ({"receipt": ...} of a purchase, with
    // "permanent_owned" for a pack, or {"ad_reward": ...}); its members join the request.
    void PostboxItemSend(backendPost post, int amount, const std::string& msg,
                         const nlohmann::json& proof = nlohmann::json::object());
    // The sandbox store's order of `product`: `cb` with its receipt, or nothing when refused.
    void sandboxPurchase(const std::string& product, std::function<void(std::optional<std::string>)> cb);
    // A reward for a watched ad: `cb` with its id, or nothing inside the server's cool-down.
    void requestAdReward(std::function<void(std::optional<std::string>)> cb);
    void Coupon(const std::string& code, Reply cb);

    // ---- Mailbox claims (BackendPostClaim.cpp) --------------------------------------------------
    // A claim gets a new claim key and is kept in the profile (UserGameData::PostClaim) from before
    // it is sent until it is settled: granted, or refused by the server for good (400, 404, 409,
    // 410, 422). The profile holding it is saved to the cloud before the claim goes out, so a
    // restart finds it. A claim whose answer was lost (no reply, a time-out, a server fault, a
    // refused token or rate) stays and is sent again with its key by resumePostClaim, which the
    // server answers with the same items if it had used them. One claim at a time: while one
    // waits, a new one is refused.
    //
    // `cb` runs on the main loop when the claim is granted, just after the claim left the profile;
    // it must add the items to the profile in the same step and then save, so that no save holds
    // both the items and the claim, or neither. PostboxItemUse passes the server's item,
    // PostboxMultiItemUse and resumePostClaim {"item": [...]}. `failed` runs when the claim ends
    // without items (refused, not sent, or kept to be sent again); the failure is logged as for
    // the other operations.
    void PostboxItemUse(const std::string& id, Reply cb, std::function<void()> failed = {});
    void PostboxMultiItemUse(const std::vector<std::string>& ids, Reply cb,
                             std::function<void()> failed = {});
    // Whether a claim is kept in the profile, sent or not.
    bool postClaimWaiting() const;
    // Sends the kept claim again (nothing when none is kept or it is on its way).
    void resumePostClaim(Reply cb, std::function<void()> failed = {});

    // The mailbox entries expire after a week.
    static constexpr int postExpireSec = 7 * 24 * 3600;

private:
    // Sends one call; `ok` runs with a good reply holding every one of `fields`, otherwise
    // `failLine` is logged and `failed` runs.
    void send(const std::string& method, const std::string& path, const nlohmann::json& body,
              std::string failLine, std::vector<std::string> fields, std::function<void(const ApiReply&)> ok,
              std::function<void()> failed = {});
    void recordScore(const std::string& code, std::int64_t score, const std::string& data,
                     const std::string& replay);
    using Claimed = std::function<void(const nlohmann::json& items)>;
    void startPostClaim(std::vector<std::string> ids, bool all, const std::string& failLine, Claimed cb,
                        std::function<void()> failed);
    void sendPostClaim(const std::string& failLine, Claimed cb, std::function<void()> failed);
    void postPostClaim(const userPostClaim& claim, const std::string& failLine, Claimed cb,
                       std::function<void()> failed);

    std::string uid_;
    // A claim is on its way (its save or its call); the key of the claim the cloud record is known
    // to hold, so a claim sent again after this start's save is not saved twice.
    bool claimInFlight_ = false;
    std::string claimSavedKey_;
    // False once this manager is destroyed; a claim's answer that comes later is not ours to settle.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::string rankCode_;
    std::string preRankCode_;
    std::string staticRankCode_;
};

} // namespace pellora
