// JsonInput: the byte screen and the bounded parse of request bodies (see JsonInput.h).
#include "JsonInput.h"

#include "Limits.h"

namespace pellora::server {

namespace {

// Deepest nesting of arrays and objects outside strings; stops counting past `limit`.
std::size_t nestingDepth(std::string_view s, std::size_t limit) {
    std::size_t depth = 0;
    std::size_t deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (inString) {
            // Steps over the escaped character, so that \" does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // For [[1],{}] the depth runs 1, 2, 1, 2, 1, 0 and the deepest is 2.
            if (++depth > deepest) deepest = depth;
            if (deepest > limit) return deepest;
        } else if ((c == ']' || c == '}') && depth > 0) {
            // The depth test above keeps a stray closer from wrapping the unsigned count;
            // mismatched brackets are left to the parser.
            --depth;
        }
    }
    return deepest;
}

} // namespace

bool isValidUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t extra = 0;
        // These bounds apply to the second byte only; later ones are checked against 0x80 to 0xBF.
        unsigned lo = 0x80;
        unsigned hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            if (c == 0xE0) lo = 0xA0; // overlong
            if (c == 0xED) hi = 0x9F; // surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            if (c == 0xF0) lo = 0x90; // overlong
            if (c == 0xF4) hi = 0x8F; // past U+10FFFF
        } else {
            return false;
        }
        // The remainder counts the lead byte: E2 82 at the end leaves 2, not more than extra = 2,
        // so it is refused.
        if (s.size() - i <= extra) return false; // cut short
        for (std::size_t k = 1; k <= extra; ++k) {
            auto b = static_cast<unsigned char>(s[i + k]);
            unsigned first = k == 1 ? lo : 0x80;
            unsigned last = k == 1 ? hi : 0xBF;
            if (b < first || b > last) return false;
        }
        i += extra + 1;
    }
    return true;
}

// The checks run in order and the first failure decides the fault; `out` is assigned only on
// success.
BodyFault parseJsonBody(std::string_view body, nlohmann::json& out) {
    // NUL is valid UTF-8 and needs its own test.
    if (body.find('\0') != std::string_view::npos || !isValidUtf8(body)) return BodyFault::Encoding;
    // Depth is measured on the raw text, before the parser builds any value.
    if (nestingDepth(body, limits::kJsonDepth) > limits::kJsonDepth) return BodyFault::TooDeep;
    // With exceptions off, a syntax error or an empty body comes back as a discarded value.
    auto parsed = nlohmann::json::parse(body.begin(), body.end(), nullptr, false);
    if (parsed.is_discarded()) return BodyFault::Malformed;
    out = std::move(parsed);
    return BodyFault::None;
}

} // namespace pellora::server
