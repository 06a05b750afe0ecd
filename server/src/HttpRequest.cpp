// HttpRequest: header and query access, target splitting (see HttpRequest.h).
#include "HttpRequest.h"

#include <algorithm>
#include <cctype>

namespace pellora::server {

namespace {

// Gives 0 to 15 for a hex digit of either case and -1 for anything else, which is how
// percentDecode tells an escape from a stray '%'.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

// Names differing only in case count as equivalent keys, so a lookup of "expect" finds a header
// sent as "Expect".
bool CaseInsensitiveLess::operator()(const std::string& a, const std::string& b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // The casts matter where char is signed: std::tolower is undefined for negative values
        // other than EOF.
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

// An absent header and an empty one both give ""; has_header tells them apart.
std::string HttpRequest::get_header_value(const std::string& name) const {
    auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
}

std::string HttpRequest::get_param_value(const std::string& name) const {
    auto it = params.find(name);
    return it == params.end() ? std::string() : it->second;
}

std::string percentDecode(std::string_view s, bool plusIsSpace) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        // Two characters must follow the '%', so a trailing "%4" is copied as it stands.
        if (c == '%' && i + 2 < s.size()) {
            int hi = hexDigit(s[i + 1]);
            int lo = hexDigit(s[i + 2]);
            if (hi >= 0 && lo >= 0) {
                // For "%2F", 2 * 16 + 15 = 47, which is '/'.
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += (plusIsSpace && c == '+') ? ' ' : c;
    }
    return out;
}

void splitTarget(HttpRequest& req) {
    std::string_view target = req.target;
    auto q = target.find('?');
    // Splitting comes before decoding, so an encoded "%3F" stays in the path. Without a '?',
    // substr takes the whole target.
    req.path = percentDecode(target.substr(0, q), false);
    req.params.clear();
    if (q == std::string_view::npos) return;
    std::string_view query = target.substr(q + 1);
    while (!query.empty()) {
        auto amp = query.find('&');
        std::string_view pair = query.substr(0, amp);
        if (!pair.empty()) {
            // Only the first '=' separates: "a=b=c" gives "a" the value "b=c".
            auto eq = pair.find('=');
            req.params.emplace(percentDecode(pair.substr(0, eq), true),
                               eq == std::string_view::npos ? std::string()
                                                            : percentDecode(pair.substr(eq + 1), true));
        }
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
}

} // namespace pellora::server
