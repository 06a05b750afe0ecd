// ApiServer: routing, the request wrapper, authentication and sign-in (see ApiServer.h).
#include "ApiServer.h"

#include "Crypto.h"
#include "JsonInput.h"
#include "Limits.h"
#include "SqlConnection.h"
#include "Validation.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <chrono>

namespace pellora::server {

namespace {

// Takes an HTTP request to its handler and sends the reply. Dispatch finds the route, runs it at
// once on the calling thread when that needs no waiting, and otherwise queues it on the pool for
// its lane. The wrapper then authenticates the caller, applies the write limit, parses the body,
// runs the handler and maps exceptions to error replies. Player tokens are looked up in a shared
// cache before the store is asked. Routes are registered in the constructor, and queued jobs keep
// pointers to them, so the table has to stay fixed while requests run.
HttpReply jsonReply(int status, const nlohmann::json& body) {
    HttpReply reply;
    reply.status = status;
    // Invalid UTF-8 is replaced instead of making dump throw. That matters for error replies,
    // which are built inside catch blocks where a second exception would escape.
    reply.body = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return reply;
}

HttpReply errorReply(int status, const std::string& code, const std::string& message) {
    return jsonReply(status, errorBody(code, message));
}

HttpReply rateLimited(std::int64_t retryAfterSec, const std::string& what) {
    HttpReply reply = errorReply(
        429, "rate_limited", "too many " + what + "; retry after " + std::to_string(retryAfterSec) + " s");
    reply.headers.emplace_back("Retry-After", std::to_string(retryAfterSec));
    return reply;
}

HttpLimits httpLimits(const Settings& s) {
    HttpLimits l;
    l.bodyBytes = limits::kBodyBytes;
    l.headBytes = limits::kHeadBytes;
    l.targetBytes = limits::kTargetBytes;
    l.idleTimeoutSec = s.idleTimeoutSec;
    l.headTimeoutSec = s.headTimeoutSec;
    l.bodyTimeoutSec = s.bodyTimeoutSec;
    l.ioThreads = s.ioThreads;
    l.maxConnections = static_cast<std::size_t>(s.maxConnections);
    return l;
}

std::shared_ptr<spdlog::logger> openAccessLog(const std::string& where) {
    // A null logger switches access logging off, and logAccess tests for it. Below, "-" means
    // standard output and other text is a file path.
    if (where.empty()) return nullptr;
    std::shared_ptr<spdlog::sinks::sink> sink;
    if (where == "-")
        sink = std::make_shared<spdlog::sinks::stdout_sink_mt>();
    else
        sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(where);
    auto log = std::make_shared<spdlog::logger>("access", sink);
    log->set_pattern("%Y-%m-%dT%H:%M:%S.%eZ %v", spdlog::pattern_time_type::utc);
    log->flush_on(spdlog::level::info);
    return log;
}

// The bearer token of a request, or empty when the header has none of the right form.
std::string bearerToken(const HttpRequest& req) {
    const std::string header = req.get_header_value("Authorization");
    // The scheme name is case-insensitive (RFC 9110, 11.1).
    if (header.size() < 7 || !equalsIgnoringCase(std::string_view(header).substr(0, 7), "bearer ")) return {};
    std::string token = header.substr(7);
    // Sign-in issues tokens from randomHex(32), which is 64 characters, so another length can be
    // refused without hashing or a store lookup.
    return token.size() == 64 && isToken(token, 64) ? token : std::string();
}

} // namespace

std::int64_t systemMicros() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

nlohmann::json errorBody(const std::string& code, const std::string& message) {
    return {{"error", {{"code", code}, {"message", message}}}};
}

// The initialisers read settings_ and not the moved-from parameter, so settings_ has to be
// declared ahead of the members built from it.
ApiServer::ApiServer(Store& store, Settings settings, MicrosClock clock)
    : store_(store), settings_(std::move(settings)), clock_(std::move(clock)),
      signinLimit_(settings_.signinPerSec, settings_.signinBurst),
      writeLimit_(settings_.writesPerSec, settings_.writesBurst),
      accessLog_(openAccessLog(settings_.accessLog)),
      http_(
          httpLimits(settings_),
          [this](HttpRequest&& req, ReplySender send) { dispatch(std::move(req), send); }, errorReply),
      replayCheckers_(std::make_unique<ReplayCheckers>(replayCheckerProgram(settings_.replayCheckerPath),
                                                       settings_.replayCheckers, kReplayCheckLimit)),
      workers_(std::make_unique<WorkerPool>(settings_.threads)),
      signinWorkers_(std::make_unique<WorkerPool>(settings_.kdfThreads)),
      replayWorkers_(std::make_unique<WorkerPool>(settings_.replayCheckers)) {
    // Without a key the digest stays empty, and authenticateAdmin reads that as admin access being
    // disabled.
    if (!settings_.adminKey.empty()) adminKeyDigest_ = sha256Hex(settings_.adminKey);
    addAuthRoutes();
    addGameRoutes();
    addMailRoutes();
    addStoreRoutes();
    addRecordRoutes();
    addAdminRoutes();
    addReplayRoutes();
    addConsoleRoutes();
    addConsoleAssets();
}

ApiServer::~ApiServer() {
    // The HTTP layer stops first so that no new jobs arrive while the pools go down. Jobs hold
    // this, so the pools are dropped before the other members, and replayCheckers_ only after the
    // pools whose jobs may still be using it.
    http_.stop();
    replayWorkers_.reset();
    signinWorkers_.reset();
    workers_.reset();
    replayCheckers_.reset();
}

int ApiServer::bind(const std::string& host, int port) {
    return http_.bind(host, port);
}

bool ApiServer::serve() {
    return http_.serve();
}

void ApiServer::stop() {
    http_.stop();
}

void ApiServer::route(const std::string& method, const std::string& pattern, Caller caller, Handler handler) {
    routeOn(Lane::Workers, method, pattern, caller, std::move(handler));
}

void ApiServer::routeOn(Lane lane, const std::string& method, const std::string& pattern, Caller caller,
                        Handler handler) {
    static const std::regex group(R"(\([^)]*\))");
    std::string prefix = pattern.substr(0, pattern.find_first_of("([.*+?\\^$|{"));
    handler = counted(pattern, caller, std::move(handler));
    routes_.push_back(Route{method, std::regex(pattern), std::regex_replace(pattern, group, "*"),
                            std::move(prefix), caller, lane, std::move(handler), nullptr});
}

// Raw handlers build the whole reply themselves. They run on the I/O thread without authentication
// or body parsing and outside the try in handle(), so they have to be quick and deal with their
// own exceptions.
void ApiServer::rawRoute(const std::string& method, const std::string& pattern, RawHandler handler) {
    std::string prefix = pattern.substr(0, pattern.find_first_of("([.*+?\\^$|{"));
    routes_.push_back(Route{method, std::regex(pattern), pattern, std::move(prefix), Caller::Anyone,
                            Lane::IoThread, nullptr, std::move(handler)});
}

// ---- Dispatch and the request wrapper ----------------------------------------------------------

void ApiServer::dispatch(HttpRequest&& incoming, ReplySender send) {
    // Taken from systemMicros() and not clock_, since logAccess subtracts it from systemMicros()
    // to get the duration.
    const std::int64_t start = systemMicros();
    // The route's match groups point into the request's path, so the request stays where it is.
    auto req = std::make_shared<HttpRequest>(std::move(incoming));
    const Route* found = nullptr;
    // The first match in registration order wins. regex_match must cover the whole path and fills
    // req->matches, which handlers read later.
    for (const auto& r : routes_)
        if (r.method == req->method && req->path.starts_with(r.prefix) &&
            std::regex_match(req->path, req->matches, r.pattern)) {
            found = &r;
            break;
        }
    if (!found) {
        logAccess(*req, "-", "", 404, start);
        return send(errorReply(404, "unknown_path", "no such endpoint"));
    }
    // The request runs on this thread only if the lane allows it and, for player routes, the token
    // is already cached, since otherwise authentication would have to ask the store.
    const bool here =
        (found->lane == Lane::IoThread || (found->lane == Lane::Reads && store_.readsWithoutWaiting())) &&
        (found->caller != Caller::Player || tokenCached(*req, clock_() / 1'000'000));
    bool limitTaken = false;
    if (here) {
        std::string account;
        try {
            // While this is in scope, a store call that would block is expected to throw
            // WouldWait. handle() catches std::exception, so WouldWait has to stay outside that
            // hierarchy to arrive at the catch here.
            NoWaitScope noWait;
            HttpReply reply = handle(*req, *found, account);
            logAccess(*req, found->name, account, reply.status, start);
            return send(std::move(reply));
        } catch (const WouldWait&) {
            limitTaken = true; // the attempt passed the write limit before it reached the store
        }
    }
    if (found->lane == Lane::SignIn) {
        // take returns 0 when the attempt may go on, otherwise the seconds to wait. This runs
        // before queueing, so a refused sign-in costs no secret hashing.
        if (auto wait = signinLimit_.take(req->remote_addr, clock_())) {
            logAccess(*req, found->name, "", 429, start);
            return send(rateLimited(wait, "sign-ins from this address"));
        }
    }
    WorkerPool& pool = found->lane == Lane::SignIn   ? *signinWorkers_
                       : found->lane == Lane::Replay ? *replayWorkers_
                                                     : *workers_;
    // The same limit applies to each pool by itself, so a backlog of sign-ins does not turn away
    // ordinary requests.
    if (pool.queued() >= static_cast<std::size_t>(settings_.maxQueued)) {
        logAccess(*req, found->name, "", 503, start);
        HttpReply busy = errorReply(503, "server_busy", "the server is busy; retry in a moment");
        busy.headers.emplace_back("Retry-After", "1");
        return send(std::move(busy));
    }
    // The job shares ownership of the request, which has to outlive this call because its match
    // groups and the ApiCall refer to it. After WouldWait the handler starts again from the
    // beginning.
    auto job = [this, req, found, send = std::move(send), start, limitTaken] {
        std::string account;
        HttpReply reply = handle(*req, *found, account, limitTaken);
        logAccess(*req, found->name, account, reply.status, start);
        send(std::move(reply));
    };
    pool.submit(std::move(job));
}

HttpReply ApiServer::handle(HttpRequest& req, const Route& route, std::string& account, bool limitTaken) {
    if (route.raw) return route.raw(req);
    ApiCall call(req);
    call.nowMicros = clock_();
    try {
        if (route.caller == Caller::Player) {
            call.uid = authenticatePlayer(req, call.now());
            // Set at once, so that a later refusal or failure is still logged under the account.
            account = call.uid;
            // limitTaken keeps a request that was restarted on a worker from being charged twice
            // against the write limit.
            if (req.method != "GET" && !limitTaken)
                if (auto wait = writeLimit_.take(call.uid, call.nowMicros))
                    return rateLimited(wait, "writes from this account");
        }
        if (route.caller == Caller::Admin) authenticateAdmin(req);
        if (!req.body.empty()) {
            // Reached only after authentication and the write limit, so callers refused there cost
            // no parsing. The fault cases need no break, since badRequest does not return.
            switch (parseJsonBody(req.body, call.body)) {
            case BodyFault::None:
                break;
            case BodyFault::Encoding:
                badRequest("invalid_encoding", "the body holds a NUL byte or is not valid UTF-8");
            case BodyFault::TooDeep:
                badRequest("nesting_too_deep", "the body nests arrays and objects deeper than " +
                                                   std::to_string(limits::kJsonDepth) + " levels");
            case BodyFault::Malformed:
                badRequest("malformed_json", "the body is not valid JSON");
            }
            call.hasBody = true;
        }
        nlohmann::json reply = route.handler(call);
        if (!call.replyText.empty()) {
            HttpReply text;
            text.status = call.status;
            text.body = std::move(call.replyText);
            return text;
        }
        return jsonReply(call.status, reply);
    } catch (const ApiError& e) {
        // This clause must come before the std::exception one, since ApiError derives from
        // runtime_error and would otherwise be answered as 500.
        return errorReply(e.status(), e.code(), e.what());
    } catch (const SqlError& e) {
        spdlog::error("storage failure on {} {}: {}", req.method, route.name, e.what());
        return errorReply(503, "storage_unavailable", "the storage failed; nothing was changed");
    } catch (const std::exception& e) {
        spdlog::error("failure on {} {}: {}", req.method, route.name, e.what());
        return errorReply(500, "internal", "the server failed to handle the request");
    }
}

void ApiServer::logAccess(const HttpRequest& req, const std::string& route, const std::string& account,
                          int status, std::int64_t startMicros) const {
    if (!accessLog_) return;
    accessLog_->info("{} {} {} {} {} {}us", req.remote_addr.empty() ? "-" : req.remote_addr,
                     account.empty() ? "-" : account, req.method, route, status,
                     systemMicros() - startMicros);
}

bool ApiServer::tokenCached(const HttpRequest& req, std::int64_t now) {
    std::string token = bearerToken(req);
    return !token.empty() && tokens_.find(sha256Hex(token), now).has_value();
}

std::string ApiServer::authenticatePlayer(const HttpRequest& req, std::int64_t now) {
    if (req.get_header_value("Authorization").empty())
        throw ApiError(401, "token_missing", "an Authorization: Bearer token is required");
    const std::string token = bearerToken(req);
    if (token.empty()) throw ApiError(401, "token_invalid", "the token is not valid");
    const std::string hash = sha256Hex(token);
    if (auto uid = tokens_.find(hash, now)) return *uid;
    // On a cache miss the store is asked by hash. Only a valid token is cached, along with its
    // expiry, so unknown and expired ones are looked up again next time.
    auto found = store_.findToken(hash, now);
    if (found.state == TokenState::Expired)
        throw ApiError(401, "token_expired", "the token has expired; sign in again");
    if (found.state != TokenState::Valid) throw ApiError(401, "token_invalid", "the token is not valid");
    tokens_.add(hash, found.uid, found.expiresAt);
    return found.uid;
}

void ApiServer::authenticateAdmin(const HttpRequest& req) const {
    if (adminKeyDigest_.empty())
        throw ApiError(403, "admin_disabled", "no admin key is configured on this server");
    const std::string key = req.get_header_value("X-Admin-Key");
    // Hashing makes both sides the same length, and the constant-time comparison keeps the timing
    // from showing how much of the digest matches.
    if (key.empty() || !constantTimeEquals(sha256Hex(key), adminKeyDigest_))
        throw ApiError(401, "admin_key_invalid", "the admin key is missing or wrong");
}

// ---- Sign-in and health ------------------------------------------------------------------------

void ApiServer::addAuthRoutes() {
    // Runs on the I/O thread, so health is answered even when the worker queues are full.
    routeOn(Lane::IoThread, "GET", "/v1/health", Caller::Anyone, [](ApiCall&) {
        return nlohmann::json{{"status", "ok"}};
    });

    routeOn(Lane::SignIn, "POST", "/v1/auth/signin", Caller::Anyone, [this](ApiCall& call) {
        std::string deviceId = call.text("device_id", limits::kDeviceIdMax);
        std::string secret = call.text("device_secret", limits::kDeviceSecretMax);
        if (deviceId.size() < limits::kDeviceIdMin || !isToken(deviceId, limits::kDeviceIdMax))
            badRequest("invalid_request",
                       "\"device_id\" must be 8 to 128 characters of A-Z, a-z, 0-9, _ . -");
        if (secret.size() < limits::kDeviceSecretMin)
            badRequest("invalid_request", "\"device_secret\" must have at least 16 characters");

        bool created = false;
        auto account = store_.findDevice(deviceId);
        if (!account) {
            std::string uid = randomHex(12);
            // A false result means the device id was taken meanwhile. The second lookup then loads
            // that account, and its secret is checked below like that of a known device.
            if (store_.createAccount(deviceId, uid, hashSecret(secret, settings_.kdfIterations),
                                     call.now())) {
                account = DeviceAccount{uid, {}};
                created = true;
            } else {
                account = store_.findDevice(deviceId); // another request created it first
            }
        }
        if (!account) throw ApiError(503, "storage_unavailable", "the account could not be read");
        // A fresh account carries an empty secretHash in this variable, so verification is skipped
        // for it.
        if (!created && !verifySecret(secret, account->secretHash))
            throw ApiError(401, "wrong_credentials", "the device secret does not match");

        std::string token = randomHex(32);
        std::int64_t expires = call.now() + settings_.tokenTtlSec;
        // The store gets only the hash; the plain token leaves in this reply, and
        // authenticatePlayer hashes what the client presents to find it again.
        store_.addToken(sha256Hex(token), account->uid, expires, call.now());
        return nlohmann::json{
            {"uid", account->uid}, {"token", token}, {"expires_at", expires}, {"created", created}};
    });
}

} // namespace pellora::server
