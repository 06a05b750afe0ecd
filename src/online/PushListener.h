// PushListener and PushMessagingManager: the receivers of the push messages, fed by the server's
// notice feed.
//
// The listener lives for the whole application (it is kept across scene changes). While the
// account is signed in it polls GET /v1/notices every notice interval, one poll at a time, asking
// only for notices newer than the last one seen (remembered in the device store, so a notice
// arrives once per device). The feed's subscription is its registration: when it first answers,
// the listener reports a registration token (the feed of this account) to its subscribers, and
// every new notice as a message from "pellora-server". Texts go into `addMessage` under a lock —
// any thread may add — and each frame moves them into `log`. The messaging manager only writes
// what it receives to the developer log. Neither shows anything to the player, and neither ever
// writes a token's value anywhere.
#pragma once

#include "platform/Component.h"
#include "platform/ui/UiEvents.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace pellora {

struct PushMessage {
    std::string from;
    std::string title;
    std::string body;
    std::map<std::string, std::string> data;
    bool hasNotification = true;
};

class PushListener : public Behaviour {
public:
    static constexpr const char* lastNoticeKey = "noticeLastId";

    void Start() override;
    void Update() override;
    void OnDestroy() override { *alive_ = false; }

    // Appends text for the next frame to move into `log` (any thread).
    void add(const std::string& text);
    // The accumulated text (main loop).
    const std::string& log() const { return log_; }

    UiEvent<const std::string&> TokenReceived;
    UiEvent<const PushMessage&> MessageReceived;

private:
    void poll();
    void onToken(const std::string& token);
    void onMessage(const PushMessage& message);

    // Lets a reply that comes after the listener is gone find that out.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::mutex lock_;
    std::string addMessage_;
    std::string log_;
    bool ready_ = false;
    bool polling_ = false;
    bool registered_ = false;
    std::int64_t lastId_ = 0;
    std::chrono::steady_clock::time_point nextPoll_{};
};

class PushMessagingManager : public Behaviour {
public:
    // Subscribes to the listener's events (the one of this application, found by its name).
    void Start() override;
    static void describe(const PushMessage& message);
};

} // namespace pellora
