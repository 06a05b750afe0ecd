// The lobby panels' fixture: the game started headless (offline, or against a real pellora-server
// on loopback, through the online tests' fixture), with a canvas to build a panel on, as the lobby
// builds it over its main page. The operator's calls go to the server's admin API.
#pragma once

#include "online/OnlineFixture.h"

#include "foundation/UserGameData.h"
#include "platform/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

#include <memory>
#include <string>

namespace pellora::test {

class PanelFixture : public GameFixture {
protected:
    // Starts a server and the game signed in to it.
    void startOnline() {
        server_ = std::make_unique<ServerProcess>(freshFolder("panel-server"));
        ASSERT_TRUE(server_->start());
        startGame(server_->url());
        ASSERT_TRUE(startedUp());
        ASSERT_TRUE(auth().isLogin());
    }
    void startOffline() {
        startGame("");
        ASSERT_TRUE(startedUp());
    }
    // A full-screen canvas in the running scene, the parent a panel is built on.
    GameObject& canvas() {
        if (!canvas_) {
            canvas_ = GameObject::Create("lobbyCanvas");
            canvas_->AddComponent<Canvas>();
        }
        return *canvas_;
    }
    Call admin(const std::string& method, const std::string& path, const nlohmann::json& body = nullptr) {
        return request(server_->url(), method, path, body.is_null() ? "" : body.dump(), "", kAdminKey);
    }
    Call asPlayer(const std::string& method, const std::string& path, const nlohmann::json& body = nullptr) {
        return request(server_->url(), method, path, body.is_null() ? "" : body.dump(),
                       accountToken(server_->url()));
    }
    // The operator's gift to this account.
    void gift(const std::string& code, int count, const std::string& message) {
        Call c =
            admin("POST", "/v1/admin/gifts",
                  {{"to", auth().Uid()}, {"item_code", code}, {"item_count", count}, {"message", message}});
        ASSERT_EQ(c.status / 100, 2) << c.body.dump();
    }

    std::unique_ptr<ServerProcess> server_;
    GameObject* canvas_ = nullptr;
};

} // namespace pellora::test
