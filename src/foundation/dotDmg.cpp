// dotDmg: the tick and duration counting of poison.
#include "foundation/dotDmg.h"

namespace pellora {

void dotDmg::setDotDmg(float rate, float dur) {
    if (used)
        duTime = 0;
    else
        used = true;
    dmgRate = rate;
    duration = dur;
}

float dotDmg::dotDmging(float dt) {
    if (!used) return 0;
    time += dt;
    duTime += dt;
    if (duTime > duration) {
        used = false;
        duTime = 0;
        return 0;
    }
    if (time > 1) {
        time = 0;
        return dmgRate;
    }
    return 0;
}

} // namespace pellora
