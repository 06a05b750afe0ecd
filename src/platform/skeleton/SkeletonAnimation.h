// SkeletonAnimation: a rig on a GameObject: it owns the posed Skeleton and its AnimationState, and
// draws the rig in world space through the main camera.
//
// Owned by its GameObject; the SkeletonData is shared (RigLibrary). Stepped by the SkeletonSystem
// in FramePhase::animation on scaled time: the state advances, the pose is applied, then events
// and completions are delivered (to the state's handlers and to every AnimationEventListener
// behaviour on the object), and the pose is applied again if a handler switched animations.
// While the object is hidden the rig neither advances nor draws; shown again it goes on where it
// was.
//
// The object's transform places the rig: rig space y up, rig units times the rig's scale give
// world units, and a negative x scale mirrors it (the walk to the right is the walk to the left
// mirrored). Slots draw back to front; each attachment is drawn as its sprite rotated and scaled by
// its bone (shear from non-uniform scale under rotation is not drawn). `color` tints the whole rig.
#pragma once

#include "../Drawable.h"
#include "AnimationState.h"
#include "Skeleton.h"

#include <memory>
#include <string>
#include <string_view>

namespace pellora {

class SkeletonAnimation : public Drawable {
public:
    ~SkeletonAnimation() override;

    // Shows the rig `name` of data/rigs (RigLibrary); false (logged) when it cannot be loaded.
    bool Load(const std::string& name);
    // Shows the given rig; a new Skeleton and AnimationState replace the old ones.
    void setSkeletonData(std::shared_ptr<const SkeletonData> data);
    bool valid() const { return skeleton_ != nullptr; }

    // Null until a rig is set.
    Skeleton* skeleton() { return skeleton_.get(); }
    AnimationState* state() { return state_.get(); }

    // Shortcuts on the state and the skeleton (each logs and does nothing without a rig).
    TrackEntry* SetAnimation(int track, std::string_view animation, bool loop);
    bool SetSkin(std::string_view skin);
    float timeScale() const { return state_ ? state_->timeScale : 1.f; }
    void setTimeScale(float scale);
    Color color() const { return skeleton_ ? skeleton_->tint : Color::white(); }
    void setColor(Color tint);

    // SkeletonSystem side.
    void advance(float seconds);
    void draw(DrawContext& context) override;

    void OnEnable() override;
    void OnDisable() override;

private:
    void deliverToListeners(std::string_view eventName);

    std::unique_ptr<Skeleton> skeleton_;
    std::unique_ptr<AnimationState> state_;
    bool registered_ = false;
};

} // namespace pellora
