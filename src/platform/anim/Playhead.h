// Playhead: the clock of one playing clip, shared by the animator and the skeleton runtime.
//
// Advancing reports the spans of clip time that were crossed, so that a keyframe event fires
// exactly once per pass: on the first step of a pass its start (time 0) is included, later steps
// include only what lies after the previous time. A looping clip wraps and reports one span per
// pass crossed (at most kMaxPassesPerStep, so a huge frame cannot stall the loop); a one-shot
// clip stops at its end and reports nothing more. Plain data, no allocation: the spans go into a
// small fixed array.
#pragma once

#include <array>
#include <cstddef>

namespace pellora {

struct PlayheadSpan {
    float from = 0, to = 0;
    bool includesFrom = false; // true for the start of a pass
    bool contains(float t) const { return (includesFrom ? t >= from : t > from) && t <= to; }
};

class Playhead {
public:
    static constexpr std::size_t kMaxPassesPerStep = 8;

    struct Step {
        std::array<PlayheadSpan, kMaxPassesPerStep + 1> spans{};
        std::size_t spanCount = 0;
        int completedPasses = 0; // passes that reached the clip's end during this step
    };

    // Back to the start of the clip; the next advance includes time 0.
    void restart() {
        time_ = 0;
        fresh_ = true;
        finished_ = false;
    }
    float time() const { return time_; }
    // True once a one-shot clip has reached its end.
    bool finished() const { return finished_; }

    // Moves the playhead by `delta` seconds through a clip of `length`; a step of 0 or less (a
    // pause) reports nothing.
    Step advance(float delta, float length, bool loop);

private:
    void add(Step& step, float from, float to, bool includesFrom) const;

    float time_ = 0;
    bool fresh_ = true;
    bool finished_ = false;
};

} // namespace pellora
