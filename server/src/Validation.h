// Validation: the text rules of the API, shared by the request handlers and the admin client.
// JSON bodies are already valid UTF-8 (the parser rejects anything else), so lengths here are
// counted in code points and only control characters need screening.
#pragma once

#include <string>
#include <string_view>

namespace pellora::server {

std::size_t codePoints(std::string_view utf8);

// No C0/C1 control characters (tab and newline are allowed only where `allowNewlines`).
bool freeOfControls(std::string_view utf8, bool allowNewlines);

// [A-Za-z0-9_.-]+ of at most `maxBytes` bytes: device ids, board codes, coupon codes.
bool isToken(std::string_view s, std::size_t maxBytes);

// A mailbox claim key: limits::kClaimKeyMin to kClaimKeyMax bytes of [A-Za-z0-9_.-].
bool isClaimKey(std::string_view s);

// 1 to limits::kNicknameMax code points, no control characters, not only spaces.
bool isNickname(std::string_view s);

// One of the mailbox item codes: coin, gem, ap, skin, pack.
bool isItemCode(std::string_view s);

// Three decimal integers separated by dots ("1.4.2").
bool isVersion(std::string_view s);

// The game's five-field gift message: key/title/coin/gem/ap, the last three decimal.
bool isGiftMessage(std::string_view s);

// ASCII comparison without regard to letter case.
bool equalsIgnoringCase(std::string_view a, std::string_view b);

// Coupon codes are matched without regard to case and surrounding spaces.
std::string normalizeCouponCode(std::string_view s);

} // namespace pellora::server
