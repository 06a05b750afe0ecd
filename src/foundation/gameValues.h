// The game's fixed constants: store keys, prices, base values of the run and the reward multipliers.
// All are known at compile time and never change.
#pragma once

#include "foundation/Enums.h"

#include <array>
#include <chrono>
#include <string_view>

namespace pellora {

// Coin, gem and ap factors of one reward multiplier.
struct CurrencyFactors {
    float coin, gem, ap;
    constexpr float operator[](currency c) const {
        return c == currency::coin ? coin : c == currency::gem ? gem : ap;
    }
};

struct gameValues {
    using Millis = std::chrono::milliseconds;
    using TimePoint = std::chrono::sys_time<Millis>;

    // Stored time stamps are milliseconds counted from 1970-01-01 09:00 marked as UTC, so the dates
    // they give read as Korean local time.
    static constexpr TimePoint epoch = TimePoint{std::chrono::hours{9}};

    static constexpr std::string_view offlineKey = "offlineKey";
    static constexpr int apPrice = 1000;
    static constexpr int nickPrice = 50;
    static constexpr float firstMopCoin = 1.0f;
    static constexpr int startExp = 25;
    static constexpr int startMobExp = 2;
    static constexpr int startBobExp = 50;
    static constexpr float defaultSpeed = 3.2f;
    static constexpr float defaultProjSpeed = 3.7f;
    static constexpr float defaultCurvProjSpeed = 2.0f;
    static constexpr float expIncrease = 1.2f;
    static constexpr float healpackVal = 0.05f;
    static constexpr float mobIncrease = 1.25f;

    // Result-screen factors per mulCoinChkList member.
    static constexpr std::array<CurrencyFactors, 4> mulCoinVal = {{
        {2.0f, 2.0f, 2.0f},
        {1.1f, 1.0f, 1.0f},
        {1.05f, 1.0f, 1.0f},
        {1.05f, 1.03f, 1.03f},
    }};

    // Coin bonus per mulCoinChkList member for coins bought in the store; index 0 is never applied.
    static constexpr std::array<float, 4> bonusCoinVal = {1.0f, 1.1f, 1.05f, 1.03f};

    // The date of a stored time stamp.
    static constexpr TimePoint toDate(long long millis) { return epoch + Millis{millis}; }
    // The stored time stamp of a date.
    static constexpr long long toMillis(TimePoint t) { return (t - epoch).count(); }
};

static_assert(gameValues::mulCoinVal.size() == static_cast<std::size_t>(toInt(mulCoinChkList::max)));

} // namespace pellora
