// Tamper-resistant holders for the numbers, flags and texts of the profile and of a run.
//
// A memory scanner looks for a known value (the coin count shown on screen) and rewrites it. A
// GuardedValue never holds its value in plain form: it keeps the value's bits XOR-ed with a key that is
// drawn anew on every write, plus a check word computed from the plain bits and the key. Reading
// decodes and recomputes the check; a mismatch means the memory was changed behind the holder's back.
// Tampering is never answered with an exception (game logic never throws): the decoded value is
// returned, the process-wide counter GuardedValues::tamperCount() grows and the first detection is
// written to the developer log, so the online layer can refuse to upload a tampered profile.
//
// Costs: a read is two XORs and one 64-bit mix; a write adds one step of a per-thread generator. The
// holders are plain copyable data (16-24 bytes), fine for per-frame use.
#pragma once

#include "platform/Log.h"

#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <type_traits>

namespace pellora {

class GuardedValues {
public:
    // Number of reads that found a holder changed from outside since the process started.
    static std::uint64_t tamperCount() { return counter().load(std::memory_order_relaxed); }

    static void reportTamper(std::string_view kind) {
        if (counter().fetch_add(1, std::memory_order_relaxed) == 0)
            Log::error("guarded {} value changed outside the game: memory tampering suspected", kind);
    }

    // A fresh key; never 0 so no value is ever stored as itself.
    static std::uint64_t nextKey() {
        thread_local std::uint64_t state = seed();
        std::uint64_t k = 0;
        while (k == 0)
            k = mix(state += 0x9E3779B97F4A7C15ull);
        return k;
    }

    // SplitMix64 finaliser: a cheap, well-spread 64-bit mix.
    static constexpr std::uint64_t mix(std::uint64_t z) {
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

private:
    static std::atomic<std::uint64_t>& counter() {
        static std::atomic<std::uint64_t> c{0};
        return c;
    }
    static std::uint64_t seed() {
        std::random_device rd;
        return (static_cast<std::uint64_t>(rd()) << 32) ^ rd();
    }
};

template <typename T> class GuardedValue {
    static_assert(std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::int64_t> ||
                      std::is_same_v<T, float> || std::is_same_v<T, bool>,
                  "GuardedValue holds int32, int64, float or bool");

public:
    using value_type = T;

    GuardedValue() { set(T{}); }
    GuardedValue(T v) { set(v); } // NOLINT: implicit, so a guarded field reads like a plain one

    T get() const {
        const std::uint64_t bits = enc_ ^ key_;
        if (checkOf(bits, key_) != check_) GuardedValues::reportTamper(kindName());
        return fromBits(bits);
    }

    void set(T v) {
        const std::uint64_t bits = toBits(v);
        key_ = GuardedValues::nextKey();
        enc_ = bits ^ key_;
        check_ = checkOf(bits, key_);
    }

    operator T() const { return get(); } // NOLINT
    GuardedValue& operator=(T v) {
        set(v);
        return *this;
    }

    // Arithmetic helpers for the counters of the run and the profile.
    GuardedValue& operator+=(T v) requires(!std::is_same_v<T, bool>) {
        set(static_cast<T>(get() + v));
        return *this;
    }
    GuardedValue& operator-=(T v) requires(!std::is_same_v<T, bool>) {
        set(static_cast<T>(get() - v));
        return *this;
    }

private:
    static constexpr const char* kindName() {
        if constexpr (std::is_same_v<T, std::int32_t>)
            return "int";
        else if constexpr (std::is_same_v<T, std::int64_t>)
            return "long";
        else if constexpr (std::is_same_v<T, float>)
            return "float";
        else
            return "bool";
    }
    static std::uint64_t toBits(T v) {
        if constexpr (std::is_same_v<T, bool>)
            return v ? 1u : 0u;
        else if constexpr (std::is_same_v<T, float>)
            return std::bit_cast<std::uint32_t>(v);
        else if constexpr (std::is_same_v<T, std::int32_t>)
            return static_cast<std::uint32_t>(v);
        else
            return static_cast<std::uint64_t>(v);
    }
    static T fromBits(std::uint64_t b) {
        if constexpr (std::is_same_v<T, bool>)
            return (b & 1u) != 0;
        else if constexpr (std::is_same_v<T, float>)
            return std::bit_cast<float>(static_cast<std::uint32_t>(b));
        else if constexpr (std::is_same_v<T, std::int32_t>)
            return static_cast<std::int32_t>(static_cast<std::uint32_t>(b));
        else
            return static_cast<std::int64_t>(b);
    }
    static std::uint64_t checkOf(std::uint64_t bits, std::uint64_t key) {
        return GuardedValues::mix(bits + GuardedValues::mix(key ^ 0xA5A5A5A55A5A5A5Aull));
    }

    std::uint64_t enc_ = 0;
    std::uint64_t key_ = 0;
    std::uint64_t check_ = 0;
};

// A text kept the same way: every byte XOR-ed with a key stream, plus a check over the plain bytes.
class GuardedString {
public:
    GuardedString() { set({}); }
    GuardedString(std::string_view v) { set(v); } // NOLINT
    GuardedString(const char* v) { set(v); }      // NOLINT

    std::string get() const {
        std::string plain(enc_.size(), '\0');
        for (std::size_t i = 0; i < enc_.size(); ++i)
            plain[i] = static_cast<char>(enc_[i] ^ streamByte(i));
        if (checkOf(plain) != check_) GuardedValues::reportTamper("text");
        return plain;
    }

    void set(std::string_view v) {
        key_ = GuardedValues::nextKey();
        enc_.resize(v.size());
        for (std::size_t i = 0; i < v.size(); ++i)
            enc_[i] = static_cast<char>(v[i] ^ streamByte(i));
        check_ = checkOf(v);
    }

    operator std::string() const { return get(); } // NOLINT
    GuardedString& operator=(std::string_view v) {
        set(v);
        return *this;
    }
    GuardedString& operator=(const char* v) {
        set(v);
        return *this;
    }

private:
    char streamByte(std::size_t i) const {
        return static_cast<char>(GuardedValues::mix(key_ + (i >> 3) * 0x9E3779B97F4A7C15ull) >>
                                 ((i & 7) * 8));
    }
    std::uint64_t checkOf(std::string_view plain) const {
        std::uint64_t h = GuardedValues::mix(key_ ^ plain.size());
        for (unsigned char c : plain)
            h = GuardedValues::mix(h ^ c);
        return h;
    }

    std::string enc_;
    std::uint64_t key_ = 0;
    std::uint64_t check_ = 0;
};

using GuardedInt = GuardedValue<std::int32_t>;
using GuardedLong = GuardedValue<std::int64_t>;
using GuardedFloat = GuardedValue<float>;
using GuardedBool = GuardedValue<bool>;

} // namespace pellora
