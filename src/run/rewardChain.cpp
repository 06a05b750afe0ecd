// rewardChain: whole-number arithmetic over the reward factors.
#include "run/rewardChain.h"

#include <cmath>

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
    // Integer division truncates toward zero, as banking does.
    return {static_cast<int>(numerator[0] / denominator), static_cast<int>(numerator[1] / denominator),
            static_cast<int>(numerator[2] / denominator)};
}

} // namespace pellora
