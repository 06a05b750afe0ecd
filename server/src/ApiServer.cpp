// ApiServer: the request wrapper, authentication and sign-in (see ApiServer.h).
#include "ApiServer.h"

#include "Crypto.h"
#include "JsonInput.h"
#include "Limits.h"
#include "SqlConnection.h"
#include "Validation.h"

#include <spdlog/spdlog.h>

#include <chrono>

namespace pellora::server {

namespace {

const char* kJson = "application/json";

void sendJson(httplib::Response& res, int status, const nlohmann::json& body) {
    res.status = status;
    res.set_content(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), kJson);
}

// Error replies for refusals made before a handler ran (no route, body too large, ...).
void fillHttplibError(const httplib::Request&, httplib::Response& res) {
    if (!res.body.empty()) return;
    switch (res.status) {
    case 404:
        sendJson(res, 404, errorBody("unknown_path", "no such endpoint"));
        break;
    case 413:
        sendJson(res, 413, errorBody("body_too_large", "the request body is too large"));
        break;
    case 400:
        sendJson(res, 400, errorBody("bad_request", "the request could not be read"));
        break;
    default:
        sendJson(res, res.status, errorBody("http_error", "the request was refused"));
        break;
    }
}

} // namespace

std::int64_t systemMicros() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

nlohmann::json errorBody(const std::string& code, const std::string& message) {
    return {{"error", {{"code", code}, {"message", message}}}};
}

ApiServer::ApiServer(Store& store, Settings settings, MicrosClock clock)
    : store_(store), settings_(std::move(settings)), clock_(std::move(clock)) {
    if (!settings_.adminKey.empty()) adminKeyDigest_ = sha256Hex(settings_.adminKey);
    const auto threads = static_cast<std::size_t>(settings_.threads);
    http_.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    http_.set_payload_max_length(limits::kBodyBytes);
    http_.set_keep_alive_max_count(100'000);
    http_.set_keep_alive_timeout(10);
    http_.set_tcp_nodelay(true);
    http_.set_error_handler(fillHttplibError);
    http_.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        sendJson(res, 500, errorBody("internal", "the server failed to handle the request"));
    });
    addAuthRoutes();
    addGameRoutes();
    addMailRoutes();
    addRecordRoutes();
    addAdminRoutes();
}

int ApiServer::bind(const std::string& host, int port) {
    int bound = port == 0 ? http_.bind_to_any_port(host) : (http_.bind_to_port(host, port) ? port : -1);
    if (bound > 0) http_.widenBacklog(1024);
    return bound;
}

bool ApiServer::serve() {
    return http_.listen_after_bind();
}

void ApiServer::stop() {
    http_.stop();
}

void ApiServer::route(const std::string& method, const std::string& pattern, Caller caller, Handler handler) {
    auto h = [this, caller, handler = std::move(handler)](
                 const httplib::Request& req, httplib::Response& res) { handle(req, res, caller, handler); };
    if (method == "GET")
        http_.Get(pattern, h);
    else if (method == "POST")
        http_.Post(pattern, h);
    else if (method == "PUT")
        http_.Put(pattern, h);
    else if (method == "DELETE")
        http_.Delete(pattern, h);
}

void ApiServer::handle(const httplib::Request& req, httplib::Response& res, Caller caller,
                       const Handler& handler) {
    ApiCall call(req);
    call.nowMicros = clock_();
    try {
        if (caller == Caller::Player) call.uid = authenticatePlayer(req, call.now());
        if (caller == Caller::Admin) authenticateAdmin(req);
        if (!req.body.empty()) {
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
        nlohmann::json reply = handler(call);
        sendJson(res, call.status, reply);
    } catch (const ApiError& e) {
        sendJson(res, e.status(), errorBody(e.code(), e.what()));
    } catch (const SqlError& e) {
        spdlog::error("storage failure on {} {}: {}", req.method, req.path, e.what());
        sendJson(res, 503, errorBody("storage_unavailable", "the storage failed; nothing was changed"));
    } catch (const std::exception& e) {
        spdlog::error("failure on {} {}: {}", req.method, req.path, e.what());
        sendJson(res, 500, errorBody("internal", "the server failed to handle the request"));
    }
}

std::string ApiServer::authenticatePlayer(const httplib::Request& req, std::int64_t now) {
    const std::string header = req.get_header_value("Authorization");
    if (header.empty()) throw ApiError(401, "token_missing", "an Authorization: Bearer token is required");
    // The scheme name is case-insensitive (RFC 9110, 11.1).
    if (header.size() < 7 || !equalsIgnoringCase(std::string_view(header).substr(0, 7), "bearer "))
        throw ApiError(401, "token_invalid", "the token is not valid");
    const std::string token = header.substr(7);
    if (token.size() != 64 || !isToken(token, 64))
        throw ApiError(401, "token_invalid", "the token is not valid");
    auto found = store_.findToken(sha256Hex(token), now);
    if (found.state == TokenState::Expired)
        throw ApiError(401, "token_expired", "the token has expired; sign in again");
    if (found.state != TokenState::Valid) throw ApiError(401, "token_invalid", "the token is not valid");
    return found.uid;
}

void ApiServer::authenticateAdmin(const httplib::Request& req) const {
    if (adminKeyDigest_.empty())
        throw ApiError(403, "admin_disabled", "no admin key is configured on this server");
    const std::string key = req.get_header_value("X-Admin-Key");
    if (key.empty() || !constantTimeEquals(sha256Hex(key), adminKeyDigest_))
        throw ApiError(401, "admin_key_invalid", "the admin key is missing or wrong");
}

// ---- Sign-in and health ------------------------------------------------------------------------

void ApiServer::addAuthRoutes() {
    route("GET", "/v1/health", Caller::Anyone, [](ApiCall&) { return nlohmann::json{{"status", "ok"}}; });

    route("POST", "/v1/auth/signin", Caller::Anyone, [this](ApiCall& call) {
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
            if (store_.createAccount(deviceId, uid, hashSecret(secret, settings_.kdfIterations),
                                     call.now())) {
                account = DeviceAccount{uid, {}};
                created = true;
            } else {
                account = store_.findDevice(deviceId); // another request created it first
            }
        }
        if (!account) throw ApiError(503, "storage_unavailable", "the account could not be read");
        if (!created && !verifySecret(secret, account->secretHash))
            throw ApiError(401, "wrong_credentials", "the device secret does not match");

        std::string token = randomHex(32);
        std::int64_t expires = call.now() + settings_.tokenTtlSec;
        store_.addToken(sha256Hex(token), account->uid, expires, call.now());
        return nlohmann::json{
            {"uid", account->uid}, {"token", token}, {"expires_at", expires}, {"created", created}};
    });
}

} // namespace pellora::server
