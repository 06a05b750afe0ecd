// BackendManager's mailbox claims: one claim at a time, kept in the profile with its claim key
// from before it is sent until it is settled (see BackendManager.h).
//
// The order of a claim: the claim goes into the profile, the profile is saved to the cloud, and
// only then is the claim sent, so that a claim the server may have used is always found again
// after a restart. Its answer takes the claim out of the profile and hands the items to the
// caller in the same main-loop step; the next save carries both. A lost answer leaves the claim
// where it is, and sending it again with its key is safe whether or not the server had used it.
#include "online/BackendManager.h"

#include "foundation/BaseManager.h"
#include "foundation/UserGameData.h"
#include "online/AuthManager.h"
#include "platform/Log.h"

#include <optional>

namespace pellora {

namespace {

// Long enough that two claims of one account never share a key (the server takes 16 to 64).
constexpr int claimKeyLength = 32;

// The server's answers that settle a claim without items: the request itself was bad (400), an
// entry is not this account's (404), used by another claim (409), expired (410), or the key
// stands for other entries (422). Anything else may come again differently.
bool refusedForGood(int status) {
    return status == 400 || status == 404 || status == 409 || status == 410 || status == 422;
}

// The items of a granted answer in the use-many form, or nothing when the answer holds none.
std::optional<nlohmann::json> itemsOf(const ApiReply& r, bool all) {
    if (!all) {
        if (!r.body.contains("item_code") || !r.body.contains("item_count")) return std::nullopt;
        return nlohmann::json::array({r.body});
    }
    const nlohmann::json* items = member(r.body, "item");
    if (!items || !items->is_array()) return std::nullopt;
    return *items;
}

} // namespace

void BackendManager::PostboxItemUse(const std::string& id, Reply cb, std::function<void()> failed) {
    startPostClaim(
        {id}, false, "PostboxItemUse : Fail",
        [cb = std::move(cb)](const nlohmann::json& items) {
            if (cb) cb(items.front());
        },
        std::move(failed));
}

void BackendManager::PostboxMultiItemUse(const std::vector<std::string>& ids, Reply cb,
                                         std::function<void()> failed) {
    startPostClaim(
        ids, true, "Fail",
        [cb = std::move(cb)](const nlohmann::json& items) {
            if (cb) cb(nlohmann::json{{"item", items}});
        },
        std::move(failed));
}

bool BackendManager::postClaimWaiting() const {
    const UserGameData* profile = BaseManager::userGameData.get();
    return claimInFlight_ || (profile && profile->PostClaim());
}

void BackendManager::resumePostClaim(Reply cb, std::function<void()> failed) {
    const UserGameData* profile = BaseManager::userGameData.get();
    if (claimInFlight_ || !profile || !profile->PostClaim()) return;
    Log::info("a mailbox claim whose answer was lost is sent again");
    sendPostClaim(
        "resumePostClaim : Fail",
        [cb = std::move(cb)](const nlohmann::json& items) {
            if (cb) cb(nlohmann::json{{"item", items}});
        },
        std::move(failed));
}

void BackendManager::startPostClaim(std::vector<std::string> ids, bool all, const std::string& failLine,
                                    Claimed cb, std::function<void()> failed) {
    UserGameData* profile = BaseManager::userGameData.get();
    const AuthManager* auth = AuthManager::instance();
    std::string why;
    if (!profile || !auth || !auth->isLoginFb())
        why = "not signed in";
    else if (postClaimWaiting())
        why = "an earlier claim is not settled";
    else if (ids.empty())
        why = "no entries";
    if (!why.empty()) {
        Log::warn("{}", failLine);
        Log::debug("{}: {}", failLine, why);
        if (failed) failed();
        return;
    }
    profile->PostClaim(userPostClaim{randomToken(claimKeyLength), std::move(ids), all});
    sendPostClaim(failLine, std::move(cb), std::move(failed));
}

void BackendManager::sendPostClaim(const std::string& failLine, Claimed cb, std::function<void()> failed) {
    UserGameData* profile = BaseManager::userGameData.get();
    AuthManager* auth = AuthManager::instance();
    const userPostClaim claim = *profile->PostClaim();
    claimInFlight_ = true;
    if (claimSavedKey_ == claim.key || !auth) {
        postPostClaim(claim, failLine, std::move(cb), std::move(failed));
        return;
    }
    auth->saveProfile(
        [this, alive = alive_, claim, failLine, cb = std::move(cb), failed = std::move(failed)](bool saved) {
            if (!*alive) return;
            if (!saved) {
                // Not sent: the claim stays in the profile and the next attempt saves it first.
                claimInFlight_ = false;
                Log::warn("{}", failLine);
                Log::debug("{}: the profile holding the claim was not saved", failLine);
                if (failed) failed();
                return;
            }
            claimSavedKey_ = claim.key;
            postPostClaim(claim, failLine, cb, failed);
        });
}

void BackendManager::postPostClaim(const userPostClaim& claim, const std::string& failLine, Claimed cb,
                                   std::function<void()> failed) {
    AuthManager* auth = AuthManager::instance();
    ServerLink* link = auth ? auth->link() : nullptr;
    if (!link) {
        claimInFlight_ = false;
        Log::warn("{}", failLine);
        if (failed) failed();
        return;
    }
    nlohmann::json body{{"claim_key", claim.key}};
    std::string path = "/v1/mailbox/use";
    if (claim.all)
        body["ids"] = claim.ids;
    else
        path = "/v1/mailbox/" + ServerLink::segment(claim.ids.front()) + "/use";
    link->call("POST", path, body,
               [this, alive = alive_, claim, failLine, cb = std::move(cb),
                failed = std::move(failed)](const ApiReply& r) {
                   if (!*alive) return;
                   claimInFlight_ = false;
                   UserGameData* profile = BaseManager::userGameData.get();
                   // A profile replaced meanwhile (a new start-up's cloud copy) keeps its own claim.
                   const bool ours = profile && profile->PostClaim() == claim;
                   std::optional<nlohmann::json> items = r.ok() ? itemsOf(r, claim.all) : std::nullopt;
                   if (items && ours) {
                       profile->PostClaim(std::nullopt);
                       if (cb) cb(*items);
                       return;
                   }
                   std::string why = r.ok() ? "the reply holds no items" : r.why;
                   if (!r.ok() && refusedForGood(r.status) && ours) {
                       profile->PostClaim(std::nullopt);
                       why += " (the claim is settled without items)";
                   } else if (ours) {
                       why += " (the claim is kept and sent again with its key)";
                   }
                   Log::warn("{}", failLine);
                   Log::debug("{}: {}", failLine, why);
                   if (failed) failed();
               });
}

} // namespace pellora
