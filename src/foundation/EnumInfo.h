// Compile-time name tables for the game's enumerations.
//
// Every enumeration of the shared vocabulary is declared through PELLORA_ENUM (namespace scope) or
// PELLORA_NESTED_ENUM (inside a class). The macro declares a scoped enumeration whose members count
// up from 0 and, beside it, a constexpr function `pelloraEnumInfo(E)` found by argument-dependent
// lookup that answers the type's name and the member names in value order. The names are the
// stringified identifiers, so a member's text form can never drift from its identifier. The only
// exception is a member whose name is a C++ keyword (`season::not`): it is written with a trailing
// underscore (`not_`) and the table drops the underscore, so its text is still "not".
//
// EnumHelper (EnumHelper.h) is the public face of these tables.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace pellora {

template <std::size_t N> struct EnumInfo {
    std::string_view typeName;
    std::array<std::string_view, N> names;
};

namespace enum_detail {

constexpr bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

constexpr std::size_t countNames(std::string_view list) {
    std::size_t n = 1;
    for (char c : list)
        if (c == ',') ++n;
    return n;
}

constexpr std::string_view trimName(std::string_view s) {
    while (!s.empty() && isSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back()))
        s.remove_suffix(1);
    if (!s.empty() && s.back() == '_') s.remove_suffix(1);
    return s;
}

template <std::size_t N> constexpr EnumInfo<N> makeInfo(std::string_view typeName, std::string_view list) {
    EnumInfo<N> info{typeName, {}};
    std::size_t index = 0;
    while (index < N) {
        const std::size_t comma = list.find(',');
        info.names[index++] = trimName(list.substr(0, comma));
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return info;
}

} // namespace enum_detail

// The name table of enumeration T, built once at compile time.
template <typename T> inline constexpr auto enumInfoOf = pelloraEnumInfo(T{});

// The member's number (where an enumeration is "number used"): array index, bit number, build index.
template <typename T> constexpr int toInt(T t) {
    return static_cast<int>(t);
}

// The bit of member t in a 32-bit flag set.
template <typename T> constexpr int bitOf(T t) {
    return 1 << static_cast<int>(t);
}

} // namespace pellora

#define PELLORA_ENUM_INFO_BODY(E, ...)                                                                       \
    return ::pellora::enum_detail::makeInfo<::pellora::enum_detail::countNames(#__VA_ARGS__)>(#E,            \
                                                                                              #__VA_ARGS__)

// A scoped enumeration at namespace scope with its name table.
#define PELLORA_ENUM(E, ...)                                                                                 \
    enum class E : int { __VA_ARGS__ };                                                                      \
    constexpr auto pelloraEnumInfo(E) {                                                                      \
        PELLORA_ENUM_INFO_BODY(E, __VA_ARGS__);                                                              \
    }

// The same inside a class: the name table is a hidden friend of the enclosing class.
#define PELLORA_NESTED_ENUM(E, ...)                                                                          \
    enum class E : int { __VA_ARGS__ };                                                                      \
    friend constexpr auto pelloraEnumInfo(E) {                                                               \
        PELLORA_ENUM_INFO_BODY(E, __VA_ARGS__);                                                              \
    }
