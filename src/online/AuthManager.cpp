/*
 * Signs the device in to the game server and keeps the player's profile record there. Login first
 * gets a device credential and then trades it for an account id, which recordPath puts into the
 * path of each record call. The record routines send through request and wait, frame by frame, for
 * the reply that Update's polling of the link helps to bring. A full save first runs the new-day
 * check, which compares the last save time on the server with a fresh one. Failures are logged and
 * end the routine, with no retry here.
 */
#include "online/AuthManager.h"

#include "foundation/BaseManager.h"
#include "foundation/PlayTimeManager.h"
#include "foundation/UserEntity.h"
#include "foundation/UserGameData.h"
#include "foundation/gameValues.h"
#include "online/BackendManager.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"

#include <fmt/chrono.h>

#include <optional>

namespace pellora {

// A call on its way: the routine that sent it polls `reply` once per frame.
struct AuthManager::Pending {
    // Empty means still waiting; a failed call fills it as well, so the wait ends either way.
    std::optional<ApiReply> reply;
};

namespace {

// The wait for a call's reply. Its condition holds a plain pointer (the routine's own shared
// pointer keeps the call alive): a condition owning anything would be released twice, since g++ 12
// may destroy the awaited temporary twice.
template <typename P> WaitUntil replied(const P& pending) {
    const P* p = &pending;
    return WaitUntil{[p] { return p->reply.has_value(); }};
}

} // namespace

// ---- Life of the service -----------------------------------------------------------------------

void AuthManager::Init() {
    keepAcrossScenes();
    ServiceSlot<ICloudSave>::bind(this);
    link_ = std::make_unique<ServerLink>(Settings::current());
    if (BaseManager* base = BaseManager::instance(); base && base->PlayTimeMng) {
        // The handler looks the service up when it runs instead of holding a pointer to it, and
        // OnDestroy takes the handler away again.
        base->PlayTimeMng->newDayCheck = [](bool isFirst) {
            if (AuthManager* auth = AuthManager::instance())
                auth->StartCoroutine(auth->checkNextDay(isFirst));
        };
    }
    // There may be no profile yet at this point; loadDataFromFB installs the same check on the one
    // it creates.
    if (BaseManager::userGameData)
        BaseManager::userGameData->setNetworkCheck(
            [] { return AuthManager::instance() && AuthManager::instance()->networkCheck(); });
}

void AuthManager::Update() {
    if (link_) link_->update();
}

void AuthManager::OnDestroy() {
    ServiceSlot<ICloudSave>::release(this);
    if (BaseManager* base = BaseManager::instance(); base && base->PlayTimeMng)
        base->PlayTimeMng->newDayCheck = nullptr;
    link_.reset();
    TSingleton<AuthManager>::OnDestroy();
}

bool AuthManager::networkCheck() const {
    return link_ && link_->reachable();
}

std::shared_ptr<AuthManager::Pending> AuthManager::request(const std::string& method, const std::string& path,
                                                           const std::string& body) {
    // Shared between the routine and the link's callback, so the reply still has a place to go if
    // the routine ends first.
    auto pending = std::make_shared<Pending>();
    // With no link the reply is filled in at once, so a waiting routine goes on to read the reason
    // instead of waiting for good.
    if (!link_) {
        pending->reply = ApiReply{};
        pending->reply->why = "no server link";
        return pending;
    }
    link_->callRaw(method, path, body, [pending](const ApiReply& r) { pending->reply = r; });
    return pending;
}

std::string AuthManager::recordPath(const std::string& below) const {
    // `below` is appended as it is and may be a deeper path, such as "/_util/_lastSave", or a
    // query, such as "?shallow=1".
    return "/v1/records/User/" + ServerLink::segment(uid_) + below;
}

// ---- Sign-in -----------------------------------------------------------------------------------

bool AuthManager::loadCredential(KeyValueStore& store, DeviceCredential& out) {
    if (auto text = store.getString(credentialKey)) {
        // Parsing is told not to throw: broken text yields a discarded value, and the checks below
        // then decide whether a new credential is made.
        auto j = nlohmann::json::parse(*text, nullptr, false);
        auto id = textOf(j, "device_id");
        auto secret = textOf(j, "device_secret");
        if (id && secret && id->size() >= 8 && secret->size() >= 16) {
            out = DeviceCredential{*id, *secret};
            return true;
        }
        // Written by this game only; an unreadable one can only be replaced, which gives a new account.
        Log::error("the stored device credential is unreadable; a new one is made");
    }
    DeviceCredential made = makeDeviceCredential();
    // Stored before it is handed out. If the store refuses, `out` stays untouched and the sign-in
    // stops, so no account gets tied to a credential that the next start could not find.
    if (!store.setString(credentialKey,
                         nlohmann::json{{"device_id", made.deviceId}, {"device_secret", made.secret}}.dump()))
        return false;
    out = made;
    return true;
}

void AuthManager::Login() {
    // isLogin_ marks the device step and isLoginFb_ the hosted one. After a failed hosted step a
    // second call skips the first part and reuses the credential. signInFinished_ turns true on
    // success and on failure alike, so it says only that the attempt is over.
    if (isLoginFb_) return;
    signInFinished_ = false;
    // Platform step: the device credential.
    if (!isLogin_) {
        KeyValueStore* store = BaseManager::store();
        if (!store || !loadCredential(*store, credential_)) {
            Log::error("sign-in failed: the device credential cannot be kept in the device store");
            signInFinished_ = true;
            return;
        }
        isLogin_ = true;
    }
    // Hosted step: the credential for the account id and its token.
    link_->signIn(credential_, [this](const ApiReply& reply) {
        signInFinished_ = true;
        if (!reply.ok()) {
            Log::warn("hosted sign-in failed: {}", reply.why);
            return;
        }
        uid_ = textOf(reply.body, "uid").value_or(offlineUid);
        isLoginFb_ = true;
        Log::info("signed in as {}{}", uid_, flagOf(reply.body, "created") ? " (new account)" : "");
    });
}

void AuthManager::Logout(std::function<void()> after) {
    if (!isLogin_) return;
    link_->signOut();
    // Clearing this flag makes the next Login read the credential from the store again. The stored
    // credential itself is not removed here.
    isLogin_ = false;
    isLoginFb_ = false;
    signInFinished_ = false;
    Log::info("로그아웃");
    if (after) after();
}

// ---- Record operations -------------------------------------------------------------------------

Routine AuthManager::loadVersionFromFB() {
    auto pending = request("GET", "/v1/records/Profile/version");
    co_await replied(*pending);
    const ApiReply& r = *pending->reply;
    // A failed read keeps the version known before, while a good reply without a published version
    // clears it.
    if (!r.ok()) {
        Log::warn("version read failed: {}", r.why);
        co_return;
    }
    auto published = textOf(r.body, "value");
    if (!flagOf(r.body, "exists") || !published) {
        Log::info("no version is published");
        version_.clear();
        co_return;
    }
    version_ = *published;
}

Routine AuthManager::chkExistData() {
    // IsExist_ is false while the check is pending, after a failure and for an absent record. Only
    // existCheck_ tells these apart, so look at it before treating a player as new.
    IsExist_ = false;
    existCheck_ = ExistCheck::pending;
    auto pending = request("GET", recordPath("?shallow=1"));
    co_await replied(*pending);
    const ApiReply& r = *pending->reply;
    std::string why = r.why;
    auto children = integerOf(r.body, "children");
    // A successful reply without a count is handled as a failure and not as zero children, which
    // would read as an absent profile.
    if (why.empty() && !children) why = "the reply has no child count";
    if (!why.empty()) {
        existCheck_ = ExistCheck::failed;
        Log::warn("Exist Check an error. : {}//{}", uid_, why);
        co_return;
    }
    Log::info("Exist Check : {} children", *children);
    IsExist_ = *children > 0;
    existCheck_ = IsExist_ ? ExistCheck::found : ExistCheck::absent;
}

Routine AuthManager::loadDataFromFB() {
    // Stays false on each early exit below. The profile in memory is replaced only after the whole
    // record has been parsed, so a failed load leaves it as it was.
    loaded_ = false;
    auto pending = request("GET", recordPath());
    co_await replied(*pending);
    const ApiReply& r = *pending->reply;
    if (!r.ok()) {
        Log::warn("cloud profile load failed: {}", r.why);
        co_return;
    }
    const nlohmann::json* value = member(r.body, "value");
    if (!flagOf(r.body, "exists") || !value || !value->is_object()) {
        Log::warn("cloud profile load failed: no profile record for {}", uid_);
        co_return;
    }
    std::string error;
    auto entity = UserEntity::loadData(value->dump(), &error);
    if (!entity) {
        Log::warn("cloud profile load failed: the record is unreadable ({})", error);
        co_return;
    }
    if (!BaseManager::userGameData) {
        BaseManager::userGameData = std::make_unique<UserGameData>();
        BaseManager::userGameData->setNetworkCheck(
            [] { return AuthManager::instance() && AuthManager::instance()->networkCheck(); });
    }
    BaseManager::userGameData->setUserEntity(*entity);
    loaded_ = true;
    Log::info("cloud profile loaded");
}

Routine AuthManager::saveDataToFB(bool isFirst) {
    // Runs before the profile is written out, so the access time, the new last save time and
    // whatever WhenTomorrow changes at once are part of this save. With isFirst true the check
    // returns immediately and none of that happens.
    co_await checkNextDay(isFirst);
    if (!isLoginFb_) {
        Log::info("cloud save skipped: not signed in");
        co_return;
    }
    if (!BaseManager::userGameData) co_return;
    // The profile in the state it has now: a later change goes to a later save.
    auto pending = request("PUT", recordPath(), BaseManager::userGameData->getUserData());
    co_await replied(*pending);
    if (!pending->reply->ok()) {
        Log::warn("cloud save failed: {}", pending->reply->why);
        co_return;
    }
    Log::info("저장 완료");
}

void AuthManager::saveProfile(std::function<void(bool)> done) {
    // Without a sign-in or a profile `done` gets false before this method returns; otherwise it
    // runs when the reply comes. Callers must be ready for both. Unlike saveDataToFB, this path
    // makes no new-day check.
    if (!isLoginFb_ || !BaseManager::userGameData) {
        done(false);
        return;
    }
    link_->callRaw("PUT", recordPath(), BaseManager::userGameData->getUserData(),
                   [done = std::move(done)](const ApiReply& r) {
                       if (!r.ok()) Log::warn("profile save failed: {}", r.why);
                       done(r.ok());
                   });
}

void AuthManager::SaveDataServer() {
    StartCoroutine(saveDataToFB(false));
}

void AuthManager::saveSelectSkin() {
    StartCoroutine(saveSkinToFB());
}

Routine AuthManager::saveSkinToFB() {
    if (!isLoginFb_ || !BaseManager::userGameData) {
        Log::info("skin save skipped: not signed in");
        co_return;
    }
    // Writes just the one value inside the record, with the bare number as the JSON body, so the
    // other profile fields on the server are not sent.
    auto pending =
        request("PUT", recordPath("/_property/_skin"), std::to_string(BaseManager::userGameData->Skin()));
    co_await replied(*pending);
    if (!pending->reply->ok()) Log::warn("skin save failed: {}", pending->reply->why);
}

// ---- New day and the last save -----------------------------------------------------------------

bool AuthManager::isNewDay(std::int64_t previous, std::int64_t now) {
    using namespace std::chrono;
    // Compares calendar days, not elapsed time: 23:59 to 00:01 is a new day although two minutes
    // passed, and 00:01 to 23:59 of one date is not. A time that went backwards gives false.
    return floor<days>(gameValues::toDate(now)) > floor<days>(gameValues::toDate(previous));
}

Routine AuthManager::checkNextDay(bool isFirst) {
    if (isFirst) co_return;
    if (UserGameData* profile = BaseManager::userGameData.get()) {
        // This part needs no server and so comes before the sign-in test: the play time is added
        // to the profile offline too.
        profile->TimeCheck(0);
        if (BaseManager* base = BaseManager::instance(); base && base->PlayTimeMng)
            profile->WholeAccessTime(profile->WholeAccessTime() + base->PlayTimeMng->TimeStack());
    }
    if (!isLoginFb_) {
        Log::info("new-day check skipped: not signed in");
        co_return;
    }
    // The old time has to be read before saveLastLogin below overwrites it on the server; in the
    // other order both times would be the same and no new day would be found.
    auto previous = request("GET", recordPath("/_util/_lastSave"));
    co_await replied(*previous);
    const ApiReply& r = *previous->reply;
    if (!r.ok()) {
        Log::warn("new-day check: the last save time cannot be read: {}", r.why);
        co_return;
    }
    // A record without a last save time counts as 0.
    std::int64_t p = flagOf(r.body, "exists") ? integerOf(r.body, "value").value_or(0) : 0;
    bool ok = false;
    co_await saveLastLogin(&ok);
    // Fetched again because the profile may have been replaced or dropped during the waits above.
    UserGameData* profile = BaseManager::userGameData.get();
    if (!ok || !profile) co_return;
    std::int64_t n = profile->LastSave();
    if (!isNewDay(p, n)) co_return;
    using namespace std::chrono;
    Log::info("{:%Y-%m-%d %H:%M:%S} -> {:%Y-%m-%d %H:%M:%S}", floor<seconds>(gameValues::toDate(p)),
              floor<seconds>(gameValues::toDate(n)));
    if (WhenTomorrow) WhenTomorrow();
}

Routine AuthManager::saveLastLogin() {
    // For callers that don't need the outcome. The flag lives in this routine's frame, which stays
    // in place while the inner one is awaited, so the pointer remains valid.
    bool ok = false;
    co_await saveLastLogin(&ok);
}

Routine AuthManager::saveLastLogin(bool* ok) {
    // 0 waiting, 1 the server time is in the profile, 2 it could not be had.
    auto state = std::make_shared<int>(0);
    BackendManager* backend = BackendManager::instance();
    if (!backend) co_return;
    backend->getTimeStamp([state] { *state = 1; }, [state] { *state = 2; });
    const int* answer = state.get();
    co_await WaitUntil{[answer] { return *answer != 0; }};
    // `ok` is written only at the very end, so each earlier exit leaves the caller's false in
    // place. Here that covers a time that could not be had and a profile that went away during the
    // wait.
    if (*state != 1 || !BaseManager::userGameData) co_return;
    auto pending =
        request("PUT", recordPath("/_util/_lastSave"), std::to_string(BaseManager::userGameData->LastSave()));
    co_await replied(*pending);
    if (!pending->reply->ok()) {
        Log::warn("last save time not written: {}", pending->reply->why);
        co_return;
    }
    *ok = true;
}

} // namespace pellora
