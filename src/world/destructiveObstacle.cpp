// destructiveObstacle: hits, the break and the return to idling after a shake.
#include "world/destructiveObstacle.h"

#include "platform/GameObject.h"
#include "platform/skeleton/AnimationState.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/skeleton/TrackEntry.h"

namespace pellora {

// Ties the hit points of a breakable to its animation. getDamaged lowers hp and plays the shake or
// the break, and the rig's endMotion event returns it to idle unless it is broken. Init undoes all
// of this for the next use.
void destructiveObstacle::Init() {
    hp = maxHp;
    if (fix) fix->SetActive(true);
    // Forgetting the name lets the SetAnimation call below start idle even if idle was the last
    // one set.
    cur_animation.clear();
    // A nonzero listening keeps repeated Init calls from adding a second handler.
    if (skeleton && skeleton->state() && !listening)
        listening = skeleton->state()->addEventHandler([this](TrackEntry&, std::string_view name) {
            if (name == "endMotion" && !Broken()) SetAnimation("idle", true, 0.5f);
        });
    SetAnimation("idle", true, 0.5f);
}

void destructiveObstacle::SetAnimation(std::string_view name, bool loop, float speed) {
    // A hit during a shake does not restart it, since the name is unchanged.
    if (name == cur_animation || !skeleton || !skeleton->valid()) return;
    if (TrackEntry* e = skeleton->SetAnimation(0, name, loop)) e->timeScale = speed;
    cur_animation = name;
}

void destructiveObstacle::skeletonPause(bool bl) {
    if (skeleton) skeleton->setTimeScale(bl ? 0.f : 1.f);
}

float destructiveObstacle::getDamaged(float val, bool) {
    if (Broken()) return 0;
    hp -= val;
    if (Broken()) {
        if (fix) fix->SetActive(false);
        SetAnimation("break", false, 1);
    } else {
        SetAnimation("shake", false, 1);
    }
    return val;
}

} // namespace pellora
