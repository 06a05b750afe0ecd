// TweenSystem: owns and advances every tween, in FramePhase::tweens.
//
// Made on first use by Tweens (instance()). Each step it kills the tweens whose target object is
// no longer active in the hierarchy, then advances the others by the frame's scaled or unscaled
// time. Tweens made during the step (in a completion callback) start in the next frame; tweens
// killed during it stop at once. Finished tweens are dropped at the end of the step. A TweenLink
// on each target object kills that object's tweens the moment it is hidden or freed, so a tween
// never touches a freed object.
#pragma once

#include "platform/Engine.h"

#include <memory>
#include <vector>

namespace pellora {

class GameObject;
class TweenCore;

class TweenSystem final : public FrameSystem {
public:
    static constexpr FramePhase phase = FramePhase::tweens;

    // The running engine's system, made on first use (runningSystem, see Engine.h); nullptr
    // without an engine.
    static TweenSystem* instance();

    void step() override;

    // Takes the tween and links its owner object, if any.
    void add(std::shared_ptr<TweenCore> tween);
    // Kills the tweens whose target, owner or id is `target`; returns how many.
    int kill(const void* target, bool complete);
    void killAll(bool complete);
    // Tweens not yet finished (sequences count once, with their children).
    std::size_t activeCount() const;

    // TweenLink side: `object` is being hidden or freed.
    void ownerGone(const GameObject& object, bool freed);

private:
    std::vector<std::shared_ptr<TweenCore>> tweens_; // every core, nested ones included
    std::vector<bool> drop_;                         // step scratch, kept for its capacity
};

} // namespace pellora
