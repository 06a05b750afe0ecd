// rewardChain: whole-number arithmetic over the reward factors.
#include "run/rewardChain.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pellora {

rewardChain::rewardChain(RewardAmounts base) : numerator{base.coin, base.gem, base.ap} {}

std::int64_t rewardChain::hundredths(float f) {
    return std::llround(static_cast<double>(f) * 100.0);
}

bool rewardChain::apply(const CurrencyFactors& f) {
    if (count >= maxFactors) return false;
    numerator[0] *= hundredths(f.coin);
    numerator[1] *= hundredths(f.gem);
    numerator[2] *= hundredths(f.ap);
    denominator *= 100;
    count += 1;
    return true;
}

RewardAmounts rewardChain::value() const {
    // Integer division truncates toward zero, as banking does; an amount past an int's range stays
    // at its end rather than wrapping round to a negative one.
    const auto read = [this](std::size_t i) {
        return static_cast<int>(
            std::min<std::int64_t>(numerator[i] / denominator, std::numeric_limits<int>::max()));
    };
    return {read(0), read(1), read(2)};
}

} // namespace pellora
