/*
 * Turns the server's notice feed into push-style events and passes them to subscribers. Update
 * starts a poll when one is due, and the reply handler raises TokenReceived once and
 * MessageReceived for each notice, then moves lastId_ forward. The listener subscribes to its own
 * events to build a text log, and PushMessagingManager subscribes to write them to the developer
 * log. Polling needs a configured server, a signed-in account and a finished Start.
 */
#include "online/PushListener.h"

#include "foundation/BaseManager.h"
#include "online/AuthManager.h"
#include "platform/GameObject.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Settings.h"

#include <fmt/format.h>

namespace pellora {

namespace {
constexpr const char* kSender = "pellora-server";
}

// ---- Listener ----------------------------------------------------------------------------------

void PushListener::Start() {
    GameObject::DontDestroyOnLoad(&gameObject());
    // Subscribed before ready_ is set, so no poll can raise an event that the listener itself
    // misses.
    TokenReceived.AddListener([this](const std::string& token) { onToken(token); });
    MessageReceived.AddListener([this](const PushMessage& m) { onMessage(m); });
    if (Settings::current().serverUrl.empty()) {
        Log::error("push: no server address in the settings; no messages will arrive");
        add("push: no server to receive messages from\n");
        // Leaves ready_ false, which keeps Update from ever polling.
        return;
    }
    // The stored id is read before polling is allowed; with lastId_ still 0 the first request
    // would ask for old notices again. Without a stored value it stays 0.
    if (KeyValueStore* store = BaseManager::store())
        if (auto last = store->getString(lastNoticeKey)) lastId_ = std::atoll(last->c_str());
    ready_ = true;
    add("push: listening to the server's notices\n");
}

void PushListener::add(const std::string& text) {
    std::lock_guard guard(lock_);
    addMessage_ += text;
}

void PushListener::Update() {
    {
        // The lock covers only addMessage_, which other threads may append to. log_ is touched by
        // the main loop alone and needs no lock.
        std::lock_guard guard(lock_);
        if (!addMessage_.empty()) {
            log_ += addMessage_;
            addMessage_.clear();
        }
    }
    // polling_ holds back a new request while a reply is outstanding, even if the interval has
    // already passed.
    if (ready_ && !polling_ && std::chrono::steady_clock::now() >= nextPoll_) poll();
}

void PushListener::poll() {
    AuthManager* auth = AuthManager::instance();
    // Returns before polling_ and nextPoll_ change, so while the account is signed out this is
    // tried again on the next frame instead of after a full interval.
    if (!auth || !auth->isLoginFb() || !auth->link()) return;
    polling_ = true;
    nextPoll_ =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(Settings::current().noticeIntervalMs);
    // The handler holds its own share of alive_, so the flag outlives the listener and can be
    // tested before any member is touched. The uid is copied at sending time, so the token names
    // the account that asked.
    auth->link()->call("GET", fmt::format("/v1/notices?after={}", lastId_), nullptr,
                       [this, alive = alive_, uid = auth->Uid()](const ApiReply& r) {
                           if (!*alive) return;
                           // Cleared before the reply is examined; otherwise one bad reply would
                           // stop polling for good.
                           polling_ = false;
                           if (!r.ok() || !r.body.contains("notices") || !r.body["notices"].is_array()) {
                               Log::warn("push: the notice feed could not be read: {}",
                                         r.ok() ? "no notices in the reply" : r.why);
                               return;
                           }
                           // Comes before the message loop, so subscribers hear of the
                           // registration before the first notice, and only after a readable
                           // reply.
                           if (!registered_) {
                               registered_ = true;
                               TokenReceived.Invoke("notices/" + uid);
                           }
                           for (const auto& n : r.body["notices"]) {
                               // A malformed entry is skipped without losing the rest, and a
                               // missing title or body becomes empty text.
                               if (!n.is_object()) continue;
                               PushMessage m;
                               m.from = kSender;
                               m.title = textOf(n, "title").value_or("");
                               m.body = textOf(n, "body").value_or("");
                               if (n.contains("id") && n["id"].is_number_integer())
                                   m.data["id"] = std::to_string(n["id"].get<std::int64_t>());
                               MessageReceived.Invoke(m);
                           }
                           // Moves forward only. With lastId_ at 7, a last_id of 9 is stored and
                           // the next request asks for after=9, while a last_id of 5 changes
                           // nothing. It runs after the messages are delivered, so the stored id
                           // does not run ahead of them.
                           if (r.body.contains("last_id") && r.body["last_id"].is_number_integer() &&
                               r.body["last_id"].get<std::int64_t>() > lastId_) {
                               lastId_ = r.body["last_id"].get<std::int64_t>();
                               if (KeyValueStore* store = BaseManager::store())
                                   store->setString(lastNoticeKey, std::to_string(lastId_));
                           }
                       });
}

// The token's value is left out on purpose; only the fact of its arrival goes into the log text.
void PushListener::onToken(const std::string&) {
    add("push: registration token received\n");
}

void PushListener::onMessage(const PushMessage& m) {
    add(fmt::format("Received a new message from: {0} Title: {1} Message: {2} \n", m.from, m.title, m.body));
}

// ---- Messaging manager -------------------------------------------------------------------------

void PushMessagingManager::Start() {
    GameObject* holder = GameObject::Find("PushListener");
    PushListener* listener = holder ? holder->GetComponent<PushListener>() : nullptr;
    if (!listener) {
        Log::warn("push: no listener to subscribe to");
        return;
    }
    listener->TokenReceived.AddListener([](const std::string&) { Log::info("Received Registration Token"); });
    listener->MessageReceived.AddListener([](const PushMessage& m) { describe(m); });
}

// Static and free of state, so the subscribed lambda captures nothing and does not depend on this
// component's lifetime.
void PushMessagingManager::describe(const PushMessage& m) {
    Log::info("Received a new message from: {}", m.from);
    if (m.hasNotification) {
        Log::info("title: {}", m.title);
        Log::info("body: {}", m.body);
    }
    if (!m.from.empty()) Log::info("from: {}", m.from);
    if (!m.data.empty()) {
        Log::info("data:");
        for (const auto& [key, value] : m.data)
            Log::info("  {}: {}", key, value);
    }
}

} // namespace pellora
