// OnlineStartUp: the half of the logo scene's start-up that settles the account and the profile.
//
// Placed by the logo scene once the tables, windows and options are ready and a default profile
// exists. Its routine asks the configured server whether it is reachable (waiting for the first
// background answer, which the connect time-out bounds), then:
//
// - offline (no server, or the hosted sign-in failed): the device profile under "offlineKey", or
//   a new one saved there; the account id stays "SinglePlay";
// - online: sign in, start the rewarded ad, read the published version and compare it with the
//   game's own (a newer major or minor stops the start-up behind the update notice; a newer patch
//   sets BaseManager::NeedPatch), check whether the account has a cloud record, then load it or
//   write a fresh profile as the account's first record. A check or a load that failed stops the
//   start-up behind the network notice, whose retry runs it again: the start-up never writes a
//   fresh profile over a record it could not read.
//
// Then it hands the account id to the backend client and starts a new ranking season in the
// profile when the profile's season code is not the current one. `ConnectComplete` turns true when
// the lobby may be entered; `status` receives the status line's texts.
#pragma once

#include "platform/Component.h"

#include <functional>
#include <string>

namespace pellora {

class NotificationPopup;

class OnlineStartUp : public Behaviour {
public:
    enum class VersionVerdict { current, newerPatch, mustUpdate };

    void Start() override;

    bool ConnectComplete() const { return connectComplete_; }
    // True when the start-up ended behind a notice instead of reaching the lobby.
    bool stopped() const { return stopped_; }
    NotificationPopup* notif() const { return notif_; }

    std::function<void(const std::string&)> status;

    // Compares the published version with the game's own, position by position: a lower own number
    // at the major or minor position asks for the update, at the patch position only flags it; an
    // equal or higher number goes on to the next position. Versions that are not three dot-separated
    // whole numbers are not compared.
    static VersionVerdict compareVersions(const std::string& published, const std::string& own);

    // The season check: a profile whose season code is not `rankCode` starts a new season record.
    static void readyLobby(const std::string& rankCode);

private:
    Routine run();
    Routine userDataAfterNetChk();
    void offlineProfile();
    void freshProfile();
    void show(const std::string& text);
    void stop();

    NotificationPopup* notif_ = nullptr;
    bool connectComplete_ = false;
    bool stopped_ = false;
};

} // namespace pellora
