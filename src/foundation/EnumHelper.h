// Conversions between enumeration members and their names, for every enumeration declared with
// PELLORA_ENUM (Enums.h and the classes that own private enumerations).
//
// Names are the members' exact identifiers and compare case-sensitively. StringToEnum of a name that
// is no member writes the game's diagnostic line and answers the member with value 0, which is what the
// table readers rely on; it never throws.
#pragma once

#include "foundation/EnumInfo.h"
#include "platform/Log.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pellora {

class EnumHelper {
public:
    // All members of T in value order (`max` included).
    template <typename T> static constexpr auto getEnumType() {
        constexpr std::size_t n = enumInfoOf<T>.names.size();
        std::array<T, n> members{};
        for (std::size_t i = 0; i < n; ++i)
            members[i] = static_cast<T>(i);
        return members;
    }

    // The names of all members of T in value order.
    template <typename T> static std::vector<std::string> EnumsToString() {
        const auto& names = enumInfoOf<T>.names;
        return {names.begin(), names.end()};
    }

    // The member's name; empty for a value outside the enumeration.
    template <typename T> static constexpr std::string_view EnumToString(T t) {
        const auto& names = enumInfoOf<T>.names;
        const auto i = static_cast<std::size_t>(toInt(t));
        return i < names.size() ? names[i] : std::string_view{};
    }

    // The member named exactly `str`; otherwise logs the diagnostic line and answers T's default.
    template <typename T> static T StringToEnum(std::string_view str) {
        T found{};
        if (tryParse<T>(str, found)) return found;
        Log::warn("{} is the not defined by the {} enumerated type.!!!", str, enumInfoOf<T>.typeName);
        return T{};
    }

    // Like StringToEnum without the diagnostic line: true and `out` set when `str` names a member.
    template <typename T> static constexpr bool tryParse(std::string_view str, T& out) {
        const auto& names = enumInfoOf<T>.names;
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (names[i] == str) {
                out = static_cast<T>(i);
                return true;
            }
        }
        return false;
    }

    // The number of members of T, `max` included.
    template <typename T> static constexpr int Length() {
        return static_cast<int>(enumInfoOf<T>.names.size());
    }

    // The type's own name ("skinFvalue").
    template <typename T> static constexpr std::string_view typeName() { return enumInfoOf<T>.typeName; }
};

} // namespace pellora
