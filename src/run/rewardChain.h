// rewardChain: a run's coins, gems and ap multiplied by a chain of reward factors, exactly.
//
// The factors (x 2, x 1.1, x 1.05, x 1.03) are not exact in binary floating point: 1.05f is
// 1.0499999523, so 20 coins x 1.05 would truncate to 20 and 100 x 2 x 1.05 to 209. The chain
// therefore keeps each amount as an exact fraction: the amount times the product of the factors
// in whole hundredths, over 100 to the number of factors. Reading it truncates once, toward zero,
// so a chain never loses or invents a coin however many factors it holds. The numerator stays
// within 64 bits for every amount an int holds and the chain lengths the result uses (at most the
// four multipliers: 2^31 x 200 x 110 x 105 x 103 < 2^63); longer chains are refused.
#pragma once

#include "foundation/Enums.h"
#include "foundation/gameValues.h"

#include <array>
#include <cstdint>

namespace pellora {

struct RewardAmounts {
    int coin = 0, gem = 0, ap = 0;
    friend bool operator==(const RewardAmounts&, const RewardAmounts&) = default;
};

class rewardChain {
public:
    static constexpr int maxFactors = 4;

    rewardChain() = default;
    explicit rewardChain(RewardAmounts base);

    // Multiplies by `f`, read in whole hundredths (1.05 is 105/100). False, and unchanged, once the
    // chain holds maxFactors.
    bool apply(const CurrencyFactors& f);
    // The amounts truncated toward zero.
    RewardAmounts value() const;

    // `f` in whole hundredths, rounded to the nearest: 1.05f (1.0499999523) is 105.
    static std::int64_t hundredths(float f);

private:
    std::array<std::int64_t, 3> numerator{};
    std::int64_t denominator = 1;
    int count = 0;
};

} // namespace pellora
