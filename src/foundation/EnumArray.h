// EnumArray<E, T>: a fixed array of T indexed by the members of the enumeration E.
//
// Stat tables (a monster's stats, the snowman's factors, the enemy-wide debuffs) are indexed by
// their enumeration instead of raw numbers, so an index names the stat it reads and a member past
// the table is caught by an assert in debug builds. The size is E::max unless a smaller table holds
// only the first members (the snowman's ability factors stop at the last ability).
#pragma once

#include <array>
#include <cassert>
#include <cstddef>

namespace pellora {

template <typename E, typename T, std::size_t N = static_cast<std::size_t>(E::max)> class EnumArray {
public:
    static constexpr std::size_t size() { return N; }
    static constexpr bool holds(E e) { return static_cast<std::size_t>(e) < N; }

    constexpr T& operator[](E e) {
        assert(holds(e) && "the member lies past the table");
        return values[static_cast<std::size_t>(e)];
    }
    constexpr const T& operator[](E e) const {
        assert(holds(e) && "the member lies past the table");
        return values[static_cast<std::size_t>(e)];
    }
    constexpr void fill(const T& v) { values.fill(v); }
    friend constexpr bool operator==(const EnumArray&, const EnumArray&) = default;

    constexpr auto begin() { return values.begin(); }
    constexpr auto end() { return values.end(); }
    constexpr auto begin() const { return values.begin(); }
    constexpr auto end() const { return values.end(); }

private:
    std::array<T, N> values{};
};

} // namespace pellora
