// TrackEntry: one animation playing on one track of an AnimationState.
//
// Owned by the AnimationState. The pointer SetAnimation returns stays valid while the entry is the
// track's current one and, during its own callbacks, until they return; keep it no longer than
// that. Its time scale multiplies the state's global time scale.
#pragma once

#include "../anim/Playhead.h"
#include "SkeletonData.h"

#include <functional>

namespace pellora {

class TrackEntry {
public:
    TrackEntry(int track, const AnimationData& animation, bool loop)
        : loop(loop), track_(track), animation_(&animation) {}

    int track() const { return track_; }
    const AnimationData& animation() const { return *animation_; }
    // Seconds into the current pass.
    float trackTime() const { return playhead_.time(); }
    // True once a one-shot entry has reached its end (it then holds its last pose).
    bool isComplete() const { return playhead_.finished(); }

    bool loop;
    float timeScale = 1;
    // Called at the end of each pass (every loop, or once for a one-shot), after the state's
    // complete handlers.
    std::function<void(TrackEntry&)> onComplete;

private:
    friend class AnimationState;
    int track_;
    const AnimationData* animation_;
    Playhead playhead_;
};

} // namespace pellora
