// postComp: the mailbox panel — the list of gifts waiting on the game backend, claim one, claim
// all, and the lobby's mailbox badge.
//
// Opened by the lobby over its main page (buildPostPanel makes its whole interface under a given
// parent; the lobby then calls Init once and open/close from its buttons). Entries (postBoxScript)
// are made on demand from the entry template and reused; the list never shrinks.
//
// Without a backend (offline) the list stays as it is and claim-all says there is nothing left.
// A claim whose answer was lost is kept by the backend and sent again with its key (resumeClaim)
// before any new claim, so its items arrive once.
#pragma once

#include "foundation/UIInterface.h"
#include "lobby/lobbyLink.h"
#include "platform/Component.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <vector>

namespace pellora {

class postBoxScript;

class postComp : public Behaviour, public UIInterface {
public:
    // Set by the panel's template.
    GameObject* contents = nullptr;
    std::function<postBoxScript*(GameObject& contents)> postBoxFab;

    std::vector<postBoxScript*> boxies;

    void Init(const lobbyLink& lobby, std::function<void(bool)> exclamation);
    void open() override;
    void close() override;
    void requestAllPost();
    // Sends again a claim whose answer was lost (at the lobby's start, when the panel opens, and
    // on a tap while it waits) and grants what it gets like a claim of all.
    void resumeClaim();

    // Shows the backend's list: every entry cleared, then one entry per item in order.
    void showList(const nlohmann::json& reply);
    const lobbyLink& lobby() const { return lobby_; }

    void OnDestroy() override;

private:
    postBoxScript* freeBox();
    // Adds the items of a granted claim ({"item": [...]}) to the profile, shows them flying and
    // saves; while the panel lives (`alive`), the entries they came from are cleared.
    static void grantClaimed(const nlohmann::json& reply, const std::shared_ptr<bool>& alive, postComp* panel,
                             const lobbyLink& lobby);

    lobbyLink lobby_;
    std::function<void(bool)> exclamation_;
    bool filled_ = false;
    // False once the panel is destroyed; a reply that comes later still grants to the profile.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Makes the mailbox panel under `parent` (hidden) and answers its root; the root holds postComp.
GameObject* buildPostPanel(GameObject& parent);

} // namespace pellora
