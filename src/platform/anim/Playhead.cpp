// Playhead: see Playhead.h for the pass rule.
#include "Playhead.h"

#include <cmath>

namespace pellora {

void Playhead::add(Step& step, float from, float to, bool includesFrom) const {
    if (step.spanCount < step.spans.size()) step.spans[step.spanCount++] = {from, to, includesFrom};
}

Playhead::Step Playhead::advance(float delta, float length, bool loop) {
    Step step;
    // No time passing (a pause) crosses nothing, not even the start of a pass.
    if (finished_ || !(delta > 0)) return step;
    if (!(length > 0)) {
        // A clip without length is a single instant: one pass, events at time 0.
        add(step, 0, 0, true);
        step.completedPasses = 1;
        if (!loop) finished_ = true;
        fresh_ = loop;
        return step;
    }
    float from = time_;
    bool includesFrom = fresh_;
    fresh_ = false;
    float to = from + delta;
    if (to < length) {
        add(step, from, to, includesFrom);
        time_ = to;
        return step;
    }
    if (!loop) {
        add(step, from, length, includesFrom);
        time_ = length;
        finished_ = true;
        step.completedPasses = 1;
        return step;
    }
    // Looping: the rest of this pass, whole passes, then the start of the last one.
    add(step, from, length, includesFrom);
    step.completedPasses = 1;
    float rest = to - length;
    while (rest >= length && step.completedPasses < static_cast<int>(kMaxPassesPerStep)) {
        add(step, 0, length, true);
        ++step.completedPasses;
        rest -= length;
    }
    rest = std::fmod(rest, length);
    add(step, 0, rest, true);
    time_ = rest;
    return step;
}

} // namespace pellora
