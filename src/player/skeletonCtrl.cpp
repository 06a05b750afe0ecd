// skeletonCtrl: animation switching, pause, tint and skin on the object's rig.
#include "player/skeletonCtrl.h"

#include "platform/GameObject.h"
#include "platform/skeleton/SkeletonAnimation.h"

namespace pellora {

// Forwards animation, pause, tint and skin requests to the object's rig, and does nothing when
// there is none.
void skeletonCtrl::SetAnimation(std::string_view name, bool loop, float speed) {
    // The name alone decides, so asking for the current animation with another loop or speed
    // changes nothing.
    if (name == cur_animation || !skeleton) return;
    if (TrackEntry* entry = skeleton->SetAnimation(0, name, loop)) entry->timeScale = speed;
    cur_animation = name;
}

void skeletonCtrl::skeletonPause(bool bl) {
    // Only the rig's scale changes; an entry started at speed 1.5 resumes at 1.5.
    if (skeleton) skeleton->setTimeScale(bl ? 0.0f : 1.0f);
}

GameObject* skeletonCtrl::skeletonObject() const {
    return skeleton ? &skeleton->gameObject() : nullptr;
}

void skeletonCtrl::setTint(Color c) {
    if (skeleton) skeleton->setColor(c);
}

void skeletonCtrl::setSkin(std::string_view name) {
    if (skeleton) skeleton->SetSkin(name);
}

} // namespace pellora
