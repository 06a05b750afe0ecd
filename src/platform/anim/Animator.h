// Animator: plays AnimationClips on its object, chosen by named triggers ("explosion", "start",
// "end", "dust", ...).
//
// Owned by its GameObject; it does not own the SpriteRenderer it animates (the one on its object,
// or the one given to setTarget). Stepped by the AnimatorSystem in the animation phase of the
// frame (after routines, before physics), on scaled time unless `useUnscaledTime` is set, times
// `speed` (0 pauses: the pose holds and no event fires).
//
// A trigger starts its clip from the beginning, also when that clip is already playing (effects
// are re-fired on pooled objects). The pose of time 0 is applied at once, so a pooled effect never
// shows the last frame of its previous use. A trigger set while the object is hidden is kept and
// played when the object is shown; showing the object otherwise starts `defaultClip` (nothing when
// it is empty). Clip events go to `onEvent` and to every AnimationEventListener behaviour on the
// object, in key order, once per pass; a handler may fire a trigger or hide the object, and the
// rest of the old clip's events of that frame are then dropped.
#pragma once

#include "../Component.h"
#include "AnimationClip.h"
#include "AnimationEventListener.h"
#include "Playhead.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pellora {

class SpriteRenderer;

class Animator : public Behaviour {
public:
    using EventHandler = std::function<void(std::string_view eventName)>;

    ~Animator() override;

    // Clips. A clip with the name of an existing one replaces it.
    void addClip(AnimationClip clip);
    const AnimationClip* clip(std::string_view name) const;
    // The clip played from its start whenever the object is shown without a pending trigger;
    // set on a shown animator that plays nothing, it starts at once.
    void setDefaultClip(std::string name);
    const std::string& defaultClip() const { return defaultClip_; }

    // Plays the clip whose trigger is `trigger` from its start; unknown triggers are logged.
    void SetTrigger(std::string_view trigger);
    // Plays the clip named `clipName` from its start; false (and a log line) when there is none.
    bool Play(std::string_view clipName);
    // Stops playing; the current pose stays.
    void Stop();

    float speed() const { return speed_; }
    // Playback rate; 0 pauses, negative values count as 0.
    void setSpeed(float speed) { speed_ = speed > 0 ? speed : 0; }
    bool useUnscaledTime = false;

    // The renderer whose sprite and colour the clips set; by default the one on this object.
    void setTarget(SpriteRenderer* target) { target_ = target; }

    const AnimationClip* currentClip() const { return current_; }
    float clipTime() const { return playhead_.time(); }
    // True while a clip runs (a looping one, or a one-shot not yet at its end).
    bool isPlaying() const { return current_ && !playhead_.finished(); }

    EventHandler onEvent;

    // AnimatorSystem side: advances by `seconds` of clip time before `speed`.
    void advance(float seconds);

    void OnEnable() override;
    void OnDisable() override;

private:
    void start(const AnimationClip& clip);
    void applyPose();
    void fire(const std::string& eventName);
    SpriteRenderer* target();

    std::vector<AnimationClip> clips_;
    std::string defaultClip_;
    const AnimationClip* current_ = nullptr;
    float duration_ = 0; // the current clip's, read once when it starts: clips do not change
    Playhead playhead_;
    float speed_ = 1;
    SpriteRenderer* target_ = nullptr;
    bool targetLooked_ = false;
    std::string pendingTrigger_;
    std::uint64_t generation_ = 0; // bumped on every start, so handlers that switch clips are noticed
    bool registered_ = false;
};

} // namespace pellora
