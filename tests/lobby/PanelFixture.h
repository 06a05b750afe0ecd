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
        server_ = std::make_unique<ServerProcess>(freshFolder("panel-server"), testServerSettings());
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

    // Another player: signs in a device of its own (waiting out the sign-in rate limit) and names
    // itself; answers its token.
    std::string otherPlayer(const std::string& device, const std::string& nickname) {
        Call c;
        for (int attempt = 0; attempt < 100; ++attempt) {
            c = request(server_->url(), "POST", "/v1/auth/signin",
                        nlohmann::json{{"device_id", device}, {"device_secret", "secret-" + device}}.dump());
            if (c.status != 429) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
        if (c.status != 200) return {};
        std::string token = c.body["token"];
        request(server_->url(), "PUT", "/v1/identity",
                nlohmann::json{{"nickname", nickname}, {"language", "ko"}}.dump(), token);
        return token;
    }
    void score(const std::string& token, const std::string& board, long long value, int skin) {
        request(server_->url(), "POST", "/v1/leaderboards/" + board + "/scores",
                nlohmann::json{{"score", value}, {"data", {{"_version", "1.0.0"}, {"_skin", skin}}}}.dump(),
                token);
    }

    std::unique_ptr<ServerProcess> server_;
    GameObject* canvas_ = nullptr;
};

} // namespace pellora::test
