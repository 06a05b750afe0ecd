// ApiCall: typed access to request fields (see ApiCall.h).
#include "ApiCall.h"

#include "Validation.h"

namespace pellora::server {

// Reads request fields with their type and range checked, and reports a fault as an ApiError
// through one helper. The body readers first get the body as an object, then look up the field,
// then check type and bounds, so the first fault found decides the error code. The helper does not
// return, which is why callers need no return after it.
void badRequest(const std::string& code, const std::string& message) {
    throw ApiError(400, code, message);
}

const nlohmann::json& ApiCall::object(bool emptyIsObject) {
    if (!hasBody && emptyIsObject) body = nlohmann::json::object();
    if (!body.is_object()) badRequest("invalid_request", "the body must be a JSON object");
    return body;
}

std::string ApiCall::text(const char* field, std::size_t maxCodePoints, std::optional<std::string> fallback) {
    // Passing has_value() lets a request without a body count as {} only when the field is
    // optional. A JSON null is treated like an absent field, while an empty string is a value and
    // is returned.
    const auto& o = object(fallback.has_value());
    auto it = o.find(field);
    if (it == o.end() || it->is_null()) {
        if (fallback) return *fallback;
        badRequest("invalid_request", std::string("\"") + field + "\" is required");
    }
    if (!it->is_string()) badRequest("invalid_request", std::string("\"") + field + "\" must be a string");
    std::string s = it->get<std::string>();
    if (codePoints(s) > maxCodePoints)
        badRequest("value_too_long", std::string("\"") + field + "\" is longer than " +
                                         std::to_string(maxCodePoints) + " characters");
    return s;
}

std::int64_t ApiCall::integer(const char* field, std::int64_t lo, std::int64_t hi,
                              std::optional<std::int64_t> fallback) {
    const auto& o = object(fallback.has_value());
    auto it = o.find(field);
    if (it == o.end() || it->is_null()) {
        // The fallback is returned as given, without the check against lo and hi.
        if (fallback) return *fallback;
        badRequest("invalid_request", std::string("\"") + field + "\" is required");
    }
    if (!it->is_number_integer())
        badRequest("invalid_request", std::string("\"") + field + "\" must be an integer");
    // Unsigned values beyond int64 come back as a wrapped negative number; check the sign first.
    if (it->is_number_unsigned() && it->get<std::uint64_t>() > static_cast<std::uint64_t>(hi))
        badRequest("value_out_of_range", std::string("\"") + field + "\" is out of range");
    auto v = it->get<std::int64_t>();
    if (v < lo || v > hi) badRequest("value_out_of_range", std::string("\"") + field + "\" is out of range");
    return v;
}

std::int64_t ApiCall::query(const char* name, std::int64_t lo, std::int64_t hi, std::int64_t fallback) const {
    if (!req.has_param(name)) return fallback;
    const std::string v = req.get_param_value(name);
    try {
        std::size_t used = 0;
        long long n = std::stoll(v, &used);
        // The whole text must be the number: "10x" stops after 2 of 3 characters and falls through
        // to the error, as does text that makes stoll throw.
        if (used == v.size() && n >= lo && n <= hi) return n;
    } catch (...) {
    }
    badRequest("value_out_of_range", std::string("query parameter \"") + name + "\" must be a number from " +
                                         std::to_string(lo) + " to " + std::to_string(hi));
}

} // namespace pellora::server
