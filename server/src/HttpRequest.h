// HttpRequest: one HTTP request as the route handlers read it, independent of the HTTP library
// that received it. The member and accessor names are the ones of cpp-httplib's Request (which
// served the API before), so handlers read `req.matches[1]` or `req.get_param_value("limit")` as
// they always have. `matches` holds the route pattern's groups over `path`, which therefore must
// not change after routing.
#pragma once

#include <map>
#include <regex>
#include <string>
#include <string_view>

namespace pellora::server {

struct CaseInsensitiveLess {
    bool operator()(const std::string& a, const std::string& b) const;
};

struct HttpRequest {
    std::string method;
    std::string target; // as sent: percent-encoded path and query
    std::string path;   // the target's path, percent-decoded
    std::multimap<std::string, std::string, CaseInsensitiveLess> headers;
    std::multimap<std::string, std::string> params; // the query, decoded
    std::string body;
    std::string remote_addr;
    std::smatch matches;

    bool has_header(const std::string& name) const { return headers.count(name) > 0; }
    std::string get_header_value(const std::string& name) const;
    bool has_param(const std::string& name) const { return params.count(name) > 0; }
    std::string get_param_value(const std::string& name) const;
};

// Percent-decodes `s` ('+' as a space where `plusIsSpace`); malformed escapes are kept as they are.
std::string percentDecode(std::string_view s, bool plusIsSpace);

// Splits a target into `path` (decoded) and `params`.
void splitTarget(HttpRequest& req);

} // namespace pellora::server
