// The fixtures of the online tests: a real pellora-server process (support/ServerProcess.h) with
// the tests' settings, a small scripted HTTP server for the answers a good server never gives, and the
// game itself started headless against either of them.
//
// Every wait is bounded by a generous wall-clock limit and none of them is asserted on: the tests
// hold on machines with two cores and under fifteen test programs at once.
#pragma once

#include "app/SceneList.h"
#include "foundation/BaseManager.h"
#include "online/AuthManager.h"
#include "online/OnlineStartUp.h"
#include "platform/Backend.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/KeyValueStore.h"
#include "platform/Settings.h"
#include "support/ServerProcess.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pellora::test {

namespace fs = std::filesystem;

inline const std::string kAdminKey = "online-test-admin-key-0123456789";

// A folder of its own for one test, removed afterwards.
fs::path freshFolder(const std::string& what);

// The settings of the tests' servers: the test admin key, the sandbox store, and a cheap secret
// hash (the tests sign in often and need not pay the production cost).
nlohmann::json testServerSettings();

// An HTTP server on a free loopback port answering as the test scripts it. Unscripted requests
// get a good server's answers for health, sign-in, access and records; every request is recorded.
class ScriptedServer {
public:
    struct Answer {
        int status = 200;
        std::string body;
        bool cutMidReply = false; // sends half the body, then closes the connection
    };
    ScriptedServer();
    ~ScriptedServer();
    // The next request to "METHOD /path" (without the query) gets `answer`; queued per path.
    void script(const std::string& methodAndPath, Answer answer);
    std::vector<std::string> requests() const; // "METHOD /path?query BODY"
    int count(const std::string& methodAndPath) const;
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    void handle(const httplib::Request& req, httplib::Response& res);
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::map<std::string, std::deque<Answer>> scripted_;
    std::vector<std::string> log_;
};

// A loopback relay between the game and a real server that can lose one answer the server gave:
// the request reaches the server, which commits and answers, and the game never sees the answer.
// `cut` closes the game's connection as the answer arrives (a dropped connection, a server killed
// between its commit and its answer); `late` holds the answer for a while and then sends it (a
// client that timed out first). Everything else passes as it is, byte for byte.
class LossyRelay {
public:
    enum class Fault { cut, late };
    explicit LossyRelay(int serverPort);
    ~LossyRelay();
    // The answer of the next request whose request line starts with `method` and holds `pathPart`.
    void loseNextAnswer(const std::string& method, const std::string& pathPart, Fault fault,
                        std::chrono::milliseconds held = {});
    // How many answers the relay has lost so far.
    int answersLost() const { return lost_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    void accept();
    void pump(int client);
    // Whether `request` is the armed one; disarms it and names its fault.
    bool takeArmed(const std::string& request, Fault& fault, std::chrono::milliseconds& held);

    int listener_ = -1;
    int port_ = 0;
    int serverPort_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> lost_{0};
    std::mutex mutex_;
    bool armed_ = false;
    std::string method_, pathPart_;
    Fault fault_ = Fault::cut;
    std::chrono::milliseconds held_{};
    std::vector<std::thread> pumps_;
    std::thread acceptor_;
};

// The game, headless, from its base scene through the logo's start-up.
class GameFixture : public ::testing::Test {
protected:
    void TearDown() override;

    // Starts the game (again, over the same device store) against `serverUrl` ("" for none).
    void startGame(const std::string& serverUrl, Settings settings = testSettings());
    void stopGame();
    // Steps frames until `done` holds or the wall-clock limit passes; answers `done()`.
    bool stepUntil(const std::function<bool()>& done, double seconds = 60);
    void frames(int n);
    // Steps until the start-up has settled (ready, or stopped behind a notice).
    bool startedUp();

    OnlineStartUp* startUp() const;
    AuthManager& auth() const { return *AuthManager::instance(); }
    UserGameData& profile() const { return *BaseManager::userGameData; }

    // Time-outs short enough for a test to see a failure, long enough for a busy machine.
    static Settings testSettings();

    // The account's record read from the server with the device's own credential.
    nlohmann::json cloudRecord(const std::string& serverUrl, const std::string& below = "");
    std::string accountToken(const std::string& serverUrl);

    fs::path folder_ = freshFolder("game");
    std::unique_ptr<Engine> engine_;
};

} // namespace pellora::test
