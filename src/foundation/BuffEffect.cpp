// BuffEffect: the record of one stat change with its remaining time.
#include "foundation/BuffEffect.h"

namespace pellora {

BuffEffect::BuffEffect(eBuff b, float t, float v, buffTermType isterm) : bff(b), isTerm(isterm), val(v) {
    if (isterm == buffTermType::term) term = t;
}

BuffEffect& BuffEffect::setNamed(buffNamed n, std::function<void()> o) {
    name = n;
    over = std::move(o);
    return *this;
}

void BuffEffect::whenOver() const {
    if (over) over();
}

void BuffEffect::Term(float v) {
    if (isTerm == buffTermType::term) term = v;
}

} // namespace pellora
