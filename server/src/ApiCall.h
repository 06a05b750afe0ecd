// ApiCall: one request as the route handlers see it, and the error they raise.
//
// Handlers read their inputs through the typed field helpers below, which raise an ApiError with
// the stable error code of the API (docs/api.md) on a missing, mistyped or over-long field. The
// HTTP layer turns an ApiError into {"error": {"code", "message"}} with its status; an ApiError is
// always raised before the store is asked to write, so a refused request changes nothing.
#pragma once

#include "HttpRequest.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace pellora::server {

class ApiError : public std::runtime_error {
public:
    ApiError(int status, std::string code, const std::string& message)
        : std::runtime_error(message), status_(status), code_(std::move(code)) {}
    int status() const { return status_; }
    const std::string& code() const { return code_; }

private:
    int status_;
    std::string code_;
};

struct ApiCall {
    explicit ApiCall(const HttpRequest& r) : req(r) {}

    const HttpRequest& req;
    std::string uid;     // the signed-in account (player routes)
    nlohmann::json body; // parsed body; null when the request had none
    bool hasBody = false;
    std::int64_t nowMicros = 0;
    int status = 200; // a handler may set 201 or 202
    // A handler whose reply is JSON text already (a list kept serialised) sets it here and returns
    // null; the text is sent as it is.
    std::string replyText;

    std::int64_t now() const { return nowMicros / 1'000'000; }

    // The body as an object (an empty body counts as {} where `emptyIsObject`).
    const nlohmann::json& object(bool emptyIsObject = false);

    // String field: required unless a fallback is given; at most `maxCodePoints` code points.
    std::string text(const char* field, std::size_t maxCodePoints,
                     std::optional<std::string> fallback = std::nullopt);
    // Integer field (a JSON integer) within [lo, hi].
    std::int64_t integer(const char* field, std::int64_t lo, std::int64_t hi,
                         std::optional<std::int64_t> fallback = std::nullopt);
    // Integer query parameter within [lo, hi].
    std::int64_t query(const char* name, std::int64_t lo, std::int64_t hi, std::int64_t fallback) const;
};

[[noreturn]] void badRequest(const std::string& code, const std::string& message);

} // namespace pellora::server
