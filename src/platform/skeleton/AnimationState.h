// AnimationState: which animation each track of a rig plays, and the events that come of it.
//
// Owned by a SkeletonAnimation (or a test), stepped in FramePhase::animation: update(delta)
// advances every track by delta x the global `timeScale` x the entry's time scale, apply(skeleton)
// poses the rig from its setup pose (tracks in order, a later track overriding what it keys), then
// dispatch() delivers what happened in that step in time order: the keyframe events of each pass
// exactly once at their time, then the pass's completion.
//
// SetAnimation on a track that already plays that animation (looping, or one-shot not yet
// complete) returns the running entry untouched: no restart. Any other request replaces the
// track's entry at once, starting at time 0, without mixing. Handlers may call SetAnimation; the
// rest of the replaced entry's events of that step are then dropped.
#pragma once

#include "TrackEntry.h"

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace pellora {

class Skeleton;

class AnimationState {
public:
    using EventHandler = std::function<void(TrackEntry& entry, std::string_view eventName)>;
    using CompleteHandler = std::function<void(TrackEntry& entry)>;
    static constexpr int kMaxTracks = 4;

    explicit AnimationState(std::shared_ptr<const SkeletonData> data);

    // Plays `animation` on `track`; nullptr (logged) for an unknown name or a track outside
    // 0..kMaxTracks-1.
    TrackEntry* SetAnimation(int track, std::string_view animation, bool loop);
    TrackEntry* current(int track) const;
    void clearTrack(int track);
    void clearTracks();

    // Global time scale of every track; 0 pauses the rig.
    float timeScale = 1;

    // Handlers for every track's events and completions; the id removes them.
    int addEventHandler(EventHandler handler);
    int addCompleteHandler(CompleteHandler handler);
    void removeHandler(int id);

    void update(float delta);
    void apply(Skeleton& skeleton) const;
    // Delivers the events of the last update; true when a handler changed a track (the caller
    // then poses again so the new animation shows this frame).
    bool dispatch();

private:
    struct Pending {
        std::shared_ptr<TrackEntry> entry;
        int event = -1; // -1: the completion of a pass
    };
    template <typename H> struct Handler {
        int id;
        H call;
    };

    std::shared_ptr<const SkeletonData> data_;
    std::vector<std::shared_ptr<TrackEntry>> tracks_;
    std::shared_ptr<TrackEntry> spare_; // a replaced entry kept for reuse (see SetAnimation)
    std::vector<Pending> pending_;
    std::vector<Handler<EventHandler>> eventHandlers_;
    std::vector<Handler<CompleteHandler>> completeHandlers_;
    int nextHandlerId_ = 1;
    bool tracksChanged_ = false;
};

} // namespace pellora
