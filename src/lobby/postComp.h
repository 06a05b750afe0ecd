// postComp: the mailbox panel — the list of gifts waiting on the game backend, claim one, claim
// all, and the lobby's mailbox badge.
//
// Opened by the lobby over its main page (buildPostPanel makes its whole interface under a given
// parent; the lobby then calls Init once and open/close from its buttons). Entries (postBoxScript)
// are made on demand from the entry template and reused; the list never shrinks.
//
// Without a backend (offline) the list stays as it is and claim-all says there is nothing left.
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

    // Shows the backend's list: every entry cleared, then one entry per item in order.
    void showList(const nlohmann::json& reply);
    const lobbyLink& lobby() const { return lobby_; }

    void OnDestroy() override;

private:
    postBoxScript* freeBox();

    lobbyLink lobby_;
    std::function<void(bool)> exclamation_;
    bool filled_ = false;
    // False once the panel is destroyed; a reply that comes later still grants to the profile.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Makes the mailbox panel under `parent` (hidden) and answers its root; the root holds postComp.
GameObject* buildPostPanel(GameObject& parent);

} // namespace pellora
