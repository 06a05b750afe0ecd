/*
 * Carries the game's requests to its server through an HTTP worker and hands each reply back on
 * the thread that calls update. Requests become jobs that use the shared Session, renewing the
 * token when needed, and each job returns a delivery that records reachability and then calls the
 * caller's callback. The link's own flags, such as hasCredential_ and reachable_, are changed by
 * callers and deliveries, while the token and credential in Session are touched only by jobs.
 * Without a server address only the offline answers remain. update has to be called regularly, or
 * no replies, refusals or periodic health checks come through.
 */
#include "online/ServerLink.h"

#include "platform/Log.h"

#include <fmt/format.h>

#include <cstdint>
#include <random>

namespace pellora {

// What the worker knows of the account; touched by jobs only, which run one at a time.
struct ServerLink::Session {
    // Kept after signing in so that a later job can renew the token without asking the caller.
    DeviceCredential credential;
    // Empty means there is no usable token, which makes the next authorized job sign in first.
    std::string token;
    std::int64_t expiresAt = 0; // Unix seconds
    std::int64_t issuedAt = 0;  // Unix seconds, by the device clock
};

namespace {

std::int64_t unixNow() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// Sorts a response into three failures and a success. Status 0 means no HTTP answer came at all, a
// status outside 200-299 is an error from the server, and a 2xx whose body is not an object is
// unusable. Only a success leaves why empty. A 404 carrying the code "not_found" gives "HTTP 404
// not_found".
ApiReply readReply(const HttpResponse& response) {
    ApiReply reply;
    reply.status = response.status;
    reply.raw = response.body;
    if (response.status == 0) {
        reply.why = response.error.empty() ? "no reply" : response.error;
        return reply;
    }
    // The false argument turns off exceptions, so bad JSON comes back as a discarded value. It is
    // replaced by null, which later type checks handle like any other non-object.
    reply.body = nlohmann::json::parse(response.body, nullptr, false);
    if (reply.body.is_discarded()) reply.body = nullptr;
    if (response.status < 200 || response.status > 299) {
        std::string code = reply.code();
        reply.why = fmt::format("HTTP {}{}", response.status, code.empty() ? "" : " " + code);
        return reply;
    }
    if (!reply.body.is_object())
        reply.why = fmt::format("HTTP {} with a reply that is not a JSON object", response.status);
    return reply;
}

// Whether the session's token may still be used for a call now.
bool tokenFresh(const std::string& token, std::int64_t issuedAt, std::int64_t expiresAt) {
    if (token.empty()) return false;
    std::int64_t lifetime = expiresAt - issuedAt;
    // Stops using the token a tenth of its lifetime early, and at least one second, so it does not
    // run out on the way. Issued at 1000 and expiring at 4600, it has a lifetime of 3600 and a
    // margin of 360, so it is used only before 4240.
    return unixNow() < expiresAt - std::max<std::int64_t>(lifetime / 10, 1);
}

} // namespace

// Returns a pointer into j, valid only while j lives and is not changed. A non-object gives null
// like a missing name, so the typed readers below need a single test.
const nlohmann::json* member(const nlohmann::json& j, const char* name) {
    if (!j.is_object()) return nullptr;
    auto it = j.find(name);
    return it == j.end() ? nullptr : &*it;
}

bool flagOf(const nlohmann::json& j, const char* name) {
    const nlohmann::json* m = member(j, name);
    return m && m->is_boolean() && m->get<bool>();
}

std::optional<std::string> textOf(const nlohmann::json& j, const char* name) {
    const nlohmann::json* m = member(j, name);
    if (!m || !m->is_string()) return std::nullopt;
    return m->get<std::string>();
}

std::optional<std::int64_t> integerOf(const nlohmann::json& j, const char* name) {
    const nlohmann::json* m = member(j, name);
    if (!m || !m->is_number_integer()) return std::nullopt;
    // The JSON library stores large positive numbers as unsigned. One above INT64_MAX would turn
    // negative in the conversion below, so it counts as absent.
    if (m->is_number_unsigned() && m->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
        return std::nullopt;
    return m->get<std::int64_t>();
}

// Reads the code from a body such as {"error": {"code": "token_expired"}}. Any other shape gives
// an empty string, so callers can compare without checking first.
std::string ApiReply::code() const {
    if (!body.is_object() || !body.contains("error") || !body["error"].is_object()) return {};
    const auto& e = body["error"];
    return e.contains("code") && e["code"].is_string() ? e["code"].get<std::string>() : std::string{};
}

std::string randomToken(int length) {
    static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device source;
    // Both bounds are inclusive. The array holds 62 characters and a terminating zero, so sizeof
    // is 63 and the highest index is 61, which keeps the zero out of the result.
    std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof kChars) - 2);
    std::string s;
    for (int i = 0; i < length; ++i)
        s += kChars[pick(source)];
    return s;
}

DeviceCredential makeDeviceCredential() {
    return DeviceCredential{"dev-" + randomToken(24), randomToken(48)};
}

ServerLink::ServerLink(const Settings& settings)
    : settings_(settings), configured_(!settings.serverUrl.empty()), session_(std::make_shared<Session>()),
      http_(std::make_unique<HttpClient>(
          settings.serverUrl, HttpTimeouts{settings.connectTimeoutMs, settings.requestTimeoutMs})) {
    if (!configured_) {
        // No health check will ever run without an address, so the answer counts as known at once;
        // anyone waiting for it would otherwise wait forever.
        reachabilityKnown_ = true;
        Log::info("no server address in the settings: the game plays offline");
    }
}

ServerLink::~ServerLink() = default;

// Runs inside a worker job, since it sends and waits in place and writes to the session. The
// session changes only after the whole reply has been checked, so a failed attempt leaves the old
// values.
ApiReply ServerLink::signInNow(HttpSender& sender, Session& session) {
    HttpRequest request;
    request.method = "POST";
    request.path = "/v1/auth/signin";
    request.body = nlohmann::json{{"device_id", session.credential.deviceId},
                                  {"device_secret", session.credential.secret}}
                       .dump();
    // Taken before sending, so the time spent on the way counts as part of the token's life.
    std::int64_t sentAt = unixNow();
    ApiReply reply = readReply(sender.send(request));
    if (!reply.ok()) return reply;
    const auto& b = reply.body;
    if (!b.contains("uid") || !b["uid"].is_string() || !b.contains("token") || !b["token"].is_string() ||
        !b.contains("expires_at") || !b["expires_at"].is_number_integer()) {
        reply.why = "the sign-in reply lacks uid, token or expires_at";
        return reply;
    }
    session.token = b["token"].get<std::string>();
    session.expiresAt = b["expires_at"].get<std::int64_t>();
    session.issuedAt = sentAt;
    // The token stays on the worker; what crosses back is the account, not the key to it.
    reply.body.erase("token");
    // The raw text holds the token too, so erasing it from the parsed body alone would not be
    // enough.
    reply.raw.clear();
    return reply;
}

// Percent-encodes one path segment by bytes, so "a/b c" becomes "a%2Fb%20c" and a slash in the
// text cannot split the path. The unsigned type matters because isalnum is undefined for negative
// values.
std::string ServerLink::segment(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~')
            out += static_cast<char>(c);
        else
            out += fmt::format("%{:02X}", c);
    }
    return out;
}

// Any HTTP status counts as reachable, even an error, because the server did answer. Only a change
// of state is logged, so repeated checks do not fill the log.
void ServerLink::learn(const ApiReply& reply) {
    reachabilityKnown_ = true;
    bool now = reply.status != 0;
    if (now && !reachable_) Log::info("server reachable");
    if (!now && reachable_) Log::info("server unreachable: {}", reply.why);
    reachable_ = now;
}

void ServerLink::signIn(const DeviceCredential& credential, Done done) {
    // Without a server the callback runs before signIn returns, so the caller must be ready for it
    // by then.
    if (!configured_) {
        ApiReply r;
        r.why = "no server";
        done(r);
        return;
    }
    hasCredential_ = credential.valid();
    // The job holds its own share of the session, separate from the link's pointer.
    auto session = session_;
    http_->post(
        [this, session, credential, done = std::move(done)](HttpSender& sender) -> HttpClient::Delivery {
            session->credential = credential;
            // Dropped before the attempt, so a failed sign-in cannot leave a token of the previous
            // account in use with the new credential.
            session->token.clear();
            ApiReply reply = signInNow(sender, *session);
            return [this, reply, done] {
                learn(reply);
                done(reply);
            };
        });
}

void ServerLink::signOut() {
    // Takes effect at once for new calls, which send then refuses, while the session itself is
    // cleared later by a job because only jobs may touch it.
    hasCredential_ = false;
    auto session = session_;
    http_->post([session](HttpSender&) -> HttpClient::Delivery {
        session->credential = {};
        session->token.clear();
        session->expiresAt = 0;
        return {};
    });
}

void ServerLink::call(const std::string& method, const std::string& path, const nlohmann::json& body,
                      Done done) {
    // A null body is sent as nothing for GET and as an empty JSON object for other methods.
    std::string text = body.is_null() ? (method == "GET" ? "" : "{}") : body.dump();
    callRaw(method, path, std::move(text), std::move(done));
}

void ServerLink::callRaw(const std::string& method, const std::string& path, std::string body, Done done) {
    HttpRequest request;
    request.method = method;
    request.path = path;
    request.body = std::move(body);
    send(std::move(request), true, std::move(done));
}

void ServerLink::send(HttpRequest request, bool authorized, Done done) {
    // Checked on the caller's side so that no job is posted. The refusal waits in refused_ for the
    // next update, so done never runs inside the caller's own call.
    if (authorized && !hasCredential_) {
        refused_.push_back([done = std::move(done)] {
            ApiReply reply;
            reply.why = "not signed in";
            if (done) done(reply);
        });
        return;
    }
    auto session = session_;
    http_->post([this, session, authorized, request = std::move(request),
                 done = std::move(done)](HttpSender& sender) mutable -> HttpClient::Delivery {
        ApiReply reply;
        bool ready = true;
        // A call refused before it leaves the device says nothing about the server.
        bool asked = true;
        // Signs in within the same job when the token is missing or near its end. If that fails,
        // the request is not sent and the caller gets the sign-in's reply with its status, so
        // reachability is still learned from it.
        if (authorized && !tokenFresh(session->token, session->issuedAt, session->expiresAt)) {
            // hasCredential_ was tested when the call was made, but a sign-out may have emptied
            // the session by the time the job runs.
            if (!session->credential.valid()) {
                reply.why = "not signed in";
                ready = asked = false;
            } else if (ApiReply signin = signInNow(sender, *session); !signin.ok()) {
                reply = signin;
                reply.why = "signing in again failed: " + signin.why;
                ready = false;
            }
        }
        if (ready) {
            if (authorized) request.bearer = session->token;
            reply = readReply(sender.send(request));
            std::string code = reply.code();
            // This call still returns its error and is not repeated; clearing the token makes the
            // next authorized call sign in again.
            if (code == "token_expired" || code == "token_invalid") session->token.clear();
        }
        return [this, asked, reply = std::move(reply), done = std::move(done)] {
            // Reachability is updated first, so the callback already sees the new state.
            if (asked) learn(reply);
            if (done) done(reply);
        };
    });
}

void ServerLink::checkReachability() {
    // checking_ stays set until the health reply is delivered, so a slow check cannot pile up with
    // others even when the interval is shorter than the time-out.
    if (!configured_ || checking_) return;
    checking_ = true;
    nextCheck_ =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(settings_.reachabilityIntervalMs);
    HttpRequest request;
    request.path = "/v1/health";
    // Sent without authorization so that it also works before sign-in. The callback ignores the
    // reply because learn has already used it.
    send(std::move(request), false, [this](const ApiReply&) { checking_ = false; });
}

void ServerLink::update() {
    std::vector<std::function<void()>> refused;
    // The list is emptied before the callbacks run, since one of them may make another refused
    // call. That call lands in the fresh list and waits for the next update, leaving this loop
    // undisturbed.
    refused.swap(refused_);
    for (auto& r : refused)
        r();
    http_->deliver();
    if (configured_ && !checking_ && std::chrono::steady_clock::now() >= nextCheck_) checkReachability();
}

} // namespace pellora
