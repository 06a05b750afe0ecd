/*
 * Runs the account part of the start-up as a coroutine that settles on a profile and a connection
 * state before the lobby opens. Start builds the popup and launches run, which waits for
 * userDataAfterNetChk and goes on only if connectComplete_ was set. The steps share
 * BaseManager::userGameData, which may be replaced on the way. Failures take one of two routes:
 * falling back to the device profile, which still completes, or showing a notice and calling stop,
 * which ends the start-up.
 */
#include "online/OnlineStartUp.h"

#include "foundation/BaseManager.h"
#include "foundation/UserGameData.h"
#include "foundation/gameValues.h"
#include "online/AdManager.h"
#include "online/AuthManager.h"
#include "online/BackendManager.h"
#include "online/NotificationPopup.h"
#include "online/PushListener.h"
#include "platform/Application.h"
#include "platform/GameObject.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"

#include <array>
#include <charconv>
#include <optional>

namespace pellora {

namespace {

// Reads three numbers joined by dots, so "1.4.2" gives {1, 4, 2}, while "1.4", "v1.4.2" and an
// empty string give nullopt. from_chars neither skips leading spaces nor throws, and a number too
// large for int also ends in nullopt.
std::optional<std::array<int, 3>> versionNumbers(const std::string& text) {
    std::array<int, 3> out{};
    const char* p = text.data();
    const char* end = p + text.size();
    for (int i = 0; i < 3; ++i) {
        auto [next, ec] = std::from_chars(p, end, out[i]);
        if (ec != std::errc{}) return std::nullopt;
        p = next;
        if (i < 2) {
            if (p == end || *p != '.') return std::nullopt;
            ++p;
        }
    }
    return out;
}

// The check looks AuthManager up on each call instead of holding a pointer, so a profile can ask
// at any time and gets false while no manager exists.
void watchNetwork(UserGameData& profile) {
    profile.setNetworkCheck(
        [] { return AuthManager::instance() && AuthManager::instance()->networkCheck(); });
}

} // namespace

OnlineStartUp::VersionVerdict OnlineStartUp::compareVersions(const std::string& published,
                                                             const std::string& own) {
    auto pub = versionNumbers(published);
    auto mine = versionNumbers(own);
    // An unreadable version, such as the empty text of a failed load, counts as current, so it
    // never blocks the player behind the update notice.
    if (!pub || !mine) return VersionVerdict::current;
    for (int i = 0; i < 3; ++i) {
        if ((*mine)[i] >= (*pub)[i]) continue;
        // With 1.4.2 published, an own 1.4.0 first differs at i = 2 and gives newerPatch, while an
        // own 1.3.9 is already lower at i = 1 and gives mustUpdate.
        return i == 2 ? VersionVerdict::newerPatch : VersionVerdict::mustUpdate;
    }
    return VersionVerdict::current;
}

void OnlineStartUp::readyLobby(const std::string& rankCode) {
    UserGameData* profile = BaseManager::userGameData.get();
    if (!profile) return;
    // An empty season key never counts as a match, so a profile without a season gets one even if
    // rankCode is empty too.
    if (!profile->NowSeasonRankKey().empty() && profile->NowSeasonRankKey() == rankCode) return;
    profile->whenRecordNewSeason(rankCode);
}

void OnlineStartUp::Start() {
    notif_ = NotificationPopup::create();
    StartCoroutine(run());
}

void OnlineStartUp::show(const std::string& text) {
    if (status) status(text);
}

// Clears connectComplete_ as well, which is what makes run return before it touches the backend.
void OnlineStartUp::stop() {
    stopped_ = true;
    connectComplete_ = false;
}

// Destroys the previous profile, so no pointer to it may be kept across this call. The network
// check belongs to the profile object and has to be attached again to the new one.
void OnlineStartUp::freshProfile() {
    BaseManager::userGameData = std::make_unique<UserGameData>();
    watchNetwork(*BaseManager::userGameData);
}

void OnlineStartUp::offlineProfile() {
    KeyValueStore* store = BaseManager::store();
    if (store && store->hasKey(std::string(gameValues::offlineKey))) {
        show("오프라인 : 기기 데이터 확인");
        if (!BaseManager::userGameData) freshProfile();
        // The skin is applied only after a successful load; otherwise the profile that was already
        // in place stays.
        if (BaseManager::userGameData->loadOffLineData(*store)) BaseManager::userGameData->applySkin();
        return;
    }
    show("오프라인 : 오프라인 뉴비");
    freshProfile();
    if (store) BaseManager::userGameData->saveOffLineData(*store);
}

Routine OnlineStartUp::run() {
    if (!BaseManager::userGameData) freshProfile();
    // Attached here for a profile that was there before this routine; freshProfile does it only
    // for those it creates.
    watchNetwork(*BaseManager::userGameData);
    co_await userDataAfterNetChk();
    if (!connectComplete_) co_return;
    AuthManager* auth = AuthManager::instance();
    BackendManager* backend = BackendManager::instance();
    if (!auth || !backend) co_return;
    backend->setUid(auth->Uid());
    readyLobby(backend->getRANK_CODE());
}

Routine OnlineStartUp::userDataAfterNetChk() {
    AuthManager* auth = AuthManager::instance();
    if (!auth) co_return;
    show("네트워크 연결체크");
    // Before the first answer arrives, networkCheck could not tell "offline" from "not asked yet",
    // so the routine waits for a known result.
    co_await WaitUntil{
        [] { return !AuthManager::instance() || AuthManager::instance()->reachabilityKnown(); }};
    if (!auth->networkCheck()) {
        offlineProfile();
    } else {
        show("구글 로그인");
        auth->Login();
        show("AD 초기화");
        if (AdManager* ads = AdManager::instance()) ads->adStart();
        // Login only starts the sign-in. Its outcome in isLoginFb is read after signInFinished
        // turns true.
        co_await WaitUntil{[auth] { return auth->signInFinished(); }};
        if (!auth->isLoginFb()) {
            Log::warn("signed out: the game goes on offline");
            offlineProfile();
        } else {
            // The listener survives scene changes, so a retry through the logo scene finds the
            // earlier one. A second listener would poll and report the same notices again.
            if (!GameObject::Find("PushListener")) {
                GameObject* push = GameObject::Create("PushListener");
                push->AddComponent<PushListener>();
                push->AddComponent<PushMessagingManager>();
            }
            show("버전 확인");
            co_await auth->loadVersionFromFB();
            if (!auth->Version().empty()) Log::info("{} // {}", auth->Version(), Application::version());
            VersionVerdict verdict = compareVersions(auth->Version(), Application::version());
            if (verdict == VersionVerdict::mustUpdate) {
                notif_->newVersionChker();
                stop();
                co_return;
            }
            if (verdict == VersionVerdict::newerPatch) BaseManager::NeedPatch = true;

            // Has to finish before the switch, which picks between loading a record and writing
            // the first one by its result.
            co_await auth->chkExistData();
            switch (auth->existCheck()) {
            case AuthManager::ExistCheck::found:
                show("서버데이터 확인중");
                co_await auth->loadDataFromFB();
                if (!auth->loaded()) {
                    notif_->networkError();
                    stop();
                    co_return;
                }
                break;
            case AuthManager::ExistCheck::absent:
                show("뉴비 체크완료");
                freshProfile();
                co_await auth->saveDataToFB(true);
                break;
            default:
                // Not knowing whether a record exists is not knowing there is none.
                notif_->networkError();
                stop();
                co_return;
            }
        }
    }
    show("데이터 로드 완료");
    // Reached by the offline paths as well as the online one; only the branches that call stop
    // return earlier.
    connectComplete_ = true;
}

} // namespace pellora
