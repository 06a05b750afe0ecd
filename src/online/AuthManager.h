// AuthManager: the player's account on pellora-server and the profile's cloud record.
//
// Sign-in is two steps. The platform step is the device's own credential: made from the system's
// random source on the first start and kept in the device store, so the same device keeps the same
// account. The hosted step trades it with the server for the account id (`uid`) and a token; the
// session keeps the token on the network worker and signs in again before it expires (ServerLink).
//
// The record lives at "User"/uid in the server's record store: the whole profile, replaced by
// every whole save, plus two children written alone ("_util"/"_lastSave", "_property"/"_skin").
// "Profile"/"version" holds the published version. Each read or write is a routine on this
// object: it sends one call, waits (polling once per frame) for its reply and then, on the main
// loop, changes the profile. Every wait ends, because every call answers within the settings'
// time-outs; a failed call is logged and changes nothing in the profile.
//
// An existence check that failed is told apart from one that found no record (existCheck()), so
// that a failure never leads the start-up to write a fresh profile over an existing record.
//
// Until the hosted step succeeds, and for the whole run of an offline start, `uid` is
// "SinglePlay" and every cloud operation fails at once without reaching for the network.
#pragma once

#include "foundation/OnlineServices.h"
#include "foundation/TSingleton.h"
#include "online/ServerLink.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace pellora {

class KeyValueStore;

class AuthManager : public TSingleton<AuthManager>, public ICloudSave {
public:
    static constexpr const char* offlineUid = "SinglePlay";
    // Where the device credential is kept in the device store.
    static constexpr const char* credentialKey = "deviceCredential";

    enum class ExistCheck { notAsked, pending, found, absent, failed };

    void Init() override;
    void Update() override;
    void OnDestroy() override;

    // ---- The service the run reaches (ICloudSave) ---------------------------------------------
    // Whether the configured server answered its last call; asked again in the background.
    bool networkCheck() const override;
    // Starts saveDataToFB(false) without waiting.
    void SaveDataServer() override;

    // ---- Sign-in ------------------------------------------------------------------------------
    // Starts the sign-in chain; signInFinished() turns true when it has ended either way.
    void Login();
    // Signs out of both steps (the credential stays in the device store for the next sign-in);
    // `after` runs when done.
    void Logout(std::function<void()> after = {});

    // ---- Record operations (routines; await them or start them on this object) ---------------
    Routine loadVersionFromFB();
    Routine chkExistData();
    Routine loadDataFromFB();
    Routine saveDataToFB(bool isFirst);
    // Writes the whole profile as it is now and tells `done` whether the server acknowledged it
    // (false at once when not signed in). Unlike a cloud save it makes no new-day check first: the
    // mailbox claim waits for it before it sends the claim its saved state names.
    void saveProfile(std::function<void(bool)> done);
    void saveSelectSkin();
    Routine checkNextDay(bool isFirst);
    Routine saveLastLogin();

    // Whether `now` falls on a later calendar day than `previous` at UTC+9. Both are milliseconds
    // read against gameValues::epoch; whole dates are compared, so the 1st after the 31st is a new
    // day and an earlier date (a clock set back) is not.
    static bool isNewDay(std::int64_t previous, std::int64_t now);

    // ---- State --------------------------------------------------------------------------------
    bool isLogin() const { return isLogin_; }
    bool isLoginFb() const { return isLoginFb_; }
    bool signInFinished() const { return signInFinished_; }
    const std::string& Uid() const { return uid_; }
    const std::string& Version() const { return version_; }
    bool IsExist() const { return IsExist_; }
    ExistCheck existCheck() const { return existCheck_; }
    // Whether the last loadDataFromFB installed the cloud record.
    bool loaded() const { return loaded_; }
    // Whether the server's reachability has been learnt at least once since start.
    bool reachabilityKnown() const { return link_ && link_->reachabilityKnown(); }

    // Run when a check finds that a new calendar day has begun; the lobby sets it.
    std::function<void()> WhenTomorrow;

    // The session with the server, for the other online services.
    ServerLink* link() { return link_.get(); }

private:
    struct Pending;
    std::shared_ptr<Pending> request(const std::string& method, const std::string& path,
                                     const std::string& body = "");
    std::string recordPath(const std::string& below = "") const;
    bool loadCredential(KeyValueStore& store, DeviceCredential& out);
    Routine saveSkinToFB();
    Routine saveLastLogin(bool* ok);

    std::unique_ptr<ServerLink> link_;
    std::string uid_ = offlineUid;
    std::string version_;
    bool isLogin_ = false;
    bool isLoginFb_ = false;
    bool signInFinished_ = false;
    bool IsExist_ = false;
    ExistCheck existCheck_ = ExistCheck::notAsked;
    bool loaded_ = false;
    DeviceCredential credential_;
};

} // namespace pellora
