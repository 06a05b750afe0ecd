// skeletonCtrl: the base of the non-boss objects drawn by a skeleton rig with animation switching
// (the snowman and the destructible obstacle). A running animation is never restarted by asking
// for it again; pausing sets the rig's global time scale to 0.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

#include <string>
#include <string_view>

namespace pellora {

class GameObject;
class SkeletonAnimation;

class skeletonCtrl : public Behaviour {
public:
    SkeletonAnimation* skeleton = nullptr; // scene reference: the rig of this object

    void SetAnimation(std::string_view name, bool loop, float speed);
    void skeletonPause(bool bl);

protected:
    // The rig's object (shown, hidden and mirrored by the owner); nullptr without a rig.
    GameObject* skeletonObject() const;
    void setTint(Color c);
    void setSkin(std::string_view name);

private:
    std::string cur_animation;
};

} // namespace pellora
