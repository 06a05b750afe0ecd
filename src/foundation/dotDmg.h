// dotDmg: poison, a damage that ticks about once per second for a while. The snowman and every
// enemy own one; its owner turns a tick's rate into damage (for the snowman a percentage of its
// maximum hit points). Ticks are counted in unpaused frames only, by the owner's per-frame loop.
#pragma once

namespace pellora {

class dotDmg {
public:
    // Starts poison, or restarts the running one's duration (the tick timer keeps going).
    void setDotDmg(float rate, float dur);
    // Advances by `dt`; answers the rate on a tick, else 0.
    float dotDmging(float dt);

    bool Used() const { return used; }

private:
    bool used = false;
    float dmgRate = 1.5f;
    float duration = 0;
    float time = 0;
    float duTime = 0;
};

} // namespace pellora
