// ServerLink: the account's session with pellora-server, over the one HTTP client.
//
// The account manager owns it and pumps it every frame; the backend client, analytics and the
// notice feed send their calls through it. Calls are JSON in, JSON out:
//
// - The session (device credential, token, its expiry) lives with the worker thread: a call that
//   needs the account first signs in again when the token is missing or has less than a tenth of
//   its lifetime left, so tokens are refreshed before they expire and a sign-in always runs ahead
//   of the call that needs it. A reply "token_expired" or "token_invalid" fails that call and drops
//   the token, so the next call signs in afresh. Neither the token nor the device secret is ever
//   written to the log.
// - Only the reply crosses to the main loop, where the caller's `done` runs; `done` runs exactly
//   once for every call, with `ok()` false on any failure (no reply, a time-out, a status that is
//   not 2xx, a body that is not a JSON object), and `why` saying what went wrong.
// - Reachability is asked in the background (GET /v1/health every reachability interval, one at a
//   time) and also learnt from every other call: a reply means reachable, no reply means not.
#pragma once

#include "platform/Settings.h"
#include "platform/net/HttpClient.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pellora {

struct ApiReply {
    int status = 0;      // 0 when no reply came
    nlohmann::json body; // the parsed reply (null when it was not JSON)
    std::string raw;     // the reply's text as received
    std::string why;     // empty when ok(); otherwise what failed, for the log
    bool ok() const { return why.empty(); }
    // The stable error code of a refused call ("token_expired"), or empty.
    std::string code() const;
};

// Members of a reply read without trusting that they are there or of the expected kind: each
// answers nothing (nullptr, false, nullopt) unless `j` is an object holding `name` of that kind.
const nlohmann::json* member(const nlohmann::json& j, const char* name);
bool flagOf(const nlohmann::json& j, const char* name);
std::optional<std::string> textOf(const nlohmann::json& j, const char* name);
std::optional<std::int64_t> integerOf(const nlohmann::json& j, const char* name);

// The device's credential for the hosted sign-in, made on the first start and kept in the store.
struct DeviceCredential {
    std::string deviceId;
    std::string secret;
    bool valid() const { return !deviceId.empty() && !secret.empty(); }
};

class ServerLink {
public:
    using Done = std::function<void(const ApiReply&)>;

    explicit ServerLink(const Settings& settings);
    ~ServerLink();

    // Whether a server address is configured at all.
    bool configured() const { return configured_; }

    // Signs the device in; `done` gets the sign-in reply ("uid", "expires_at", "created"). The
    // credential is kept for the refreshes of later calls.
    void signIn(const DeviceCredential& credential, Done done);
    // Forgets the token and the credential: later account calls fail until the next signIn.
    void signOut();

    // A call that needs the account. `body` null sends no body (GET) or an empty object (POST).
    void call(const std::string& method, const std::string& path, const nlohmann::json& body, Done done);
    // The same with the body as ready JSON text (the profile keeps its own member order).
    void callRaw(const std::string& method, const std::string& path, std::string body, Done done);

    // Main loop, every frame: runs the finished calls' `done` and keeps the reachability fresh.
    void update();

    // Whether the server answered the last call that reached for it (never waits).
    bool reachable() const { return reachable_; }
    // Whether any answer about reachability has come yet.
    bool reachabilityKnown() const { return reachabilityKnown_; }
    // Asks for reachability now unless a check is already on its way.
    void checkReachability();

    // Percent-encodes one path segment.
    static std::string segment(const std::string& text);

private:
    struct Session;
    static ApiReply signInNow(HttpSender& sender, Session& session);
    void send(HttpRequest request, bool authorized, Done done);
    void learn(const ApiReply& reply);

    Settings settings_;
    bool configured_ = false;
    // Whether a credential has been handed to the session: account calls without one fail on the
    // main loop at once instead of waiting their turn behind the calls to the server.
    bool hasCredential_ = false;
    std::vector<std::function<void()>> refused_;
    bool reachable_ = false;
    bool reachabilityKnown_ = false;
    bool checking_ = false;
    std::chrono::steady_clock::time_point nextCheck_{};
    std::shared_ptr<Session> session_;
    std::unique_ptr<HttpClient> http_;
};

// `length` characters of A-Z a-z 0-9 from the system's random source.
std::string randomToken(int length);

// Makes a new random device credential (from the system's random source).
DeviceCredential makeDeviceCredential();

} // namespace pellora
