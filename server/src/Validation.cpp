// Validation: text rules (see Validation.h).
#include "Validation.h"

#include "Limits.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

namespace pellora::server {

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so the two bytes C3 A9 count
// as one code point.
std::size_t codePoints(std::string_view utf8) {
    return static_cast<std::size_t>(std::count_if(
        utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Carriage return is refused even with allowNewlines. For C2 only the upper bound of the next byte
// is tested, since in valid UTF-8 that byte starts at 80; C2 A0, the no-break space, passes.
bool freeOfControls(std::string_view utf8, bool allowNewlines) {
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x20) {
            if (allowNewlines && (c == '\n' || c == '\t')) continue;
            return false;
        }
        if (c == 0x7F) return false;
        // C1 controls are U+0080..U+009F, encoded as C2 80..C2 9F.
        if (c == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) <= 0x9F) return false;
    }
    return true;
}

bool isToken(std::string_view s, std::size_t maxBytes) {
    if (s.empty() || s.size() > maxBytes) return false;
    // std::isalnum is defined only for unsigned char values and EOF, hence the cast for bytes from
    // 0x80 up.
    return std::all_of(s.begin(), s.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
    });
}

bool isClaimKey(std::string_view s) {
    return s.size() >= limits::kClaimKeyMin && isToken(s, limits::kClaimKeyMax);
}

bool isNickname(std::string_view s) {
    auto n = codePoints(s);
    if (n == 0 || n > limits::kNicknameMax) return false;
    if (!freeOfControls(s, false)) return false;
    // Only the ASCII space counts as blank here.
    return s.find_first_not_of(' ') != std::string_view::npos;
}

bool isItemCode(std::string_view s) {
    static constexpr std::array<std::string_view, 5> codes{"coin", "gem", "ap", "skin", "pack"};
    return std::find(codes.begin(), codes.end(), s) != codes.end();
}

// digits counts the current part and restarts at each dot, so "1..2" fails at the second dot and
// "1.4." fails at the end. A part has at most six digits, and leading zeros are accepted.
bool isVersion(std::string_view s) {
    int parts = 0;
    std::size_t digits = 0;
    for (char c : s) {
        if (c == '.') {
            if (digits == 0) return false;
            ++parts;
            digits = 0;
        } else if (c >= '0' && c <= '9') {
            if (++digits > 6) return false;
        } else {
            return false;
        }
    }
    return digits > 0 && parts == 2;
}

// Splits at every slash and keeps empty fields, so "key//100/0/0" passes with an empty title,
// while a title containing a slash makes six fields and fails.
bool isGiftMessage(std::string_view s) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        auto end = s.find('/', start);
        fields.push_back(
            s.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    if (fields.size() != 5 || fields[0].empty()) return false;
    // Ten digits reach 9,999,999,999, which is more than a 32-bit integer holds.
    for (std::size_t i = 2; i < 5; ++i)
        if (fields[i].empty() || fields[i].size() > 10 ||
            fields[i].find_first_not_of("0123456789") != std::string_view::npos)
            return false;
    return true;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    // The size test comes first because std::equal reads as many characters of b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Only the ends are trimmed: " ab c " becomes "AB C". Text that is all blanks gives an empty
// string.
std::string normalizeCouponCode(std::string_view s) {
    auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    auto last = s.find_last_not_of(" \t\r\n");
    std::string out(s.substr(first, last - first + 1));
    for (auto& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

} // namespace pellora::server
