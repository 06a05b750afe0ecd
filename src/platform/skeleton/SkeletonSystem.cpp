// SkeletonSystem: the per-frame step of the rigs; see SkeletonSystem.h.
#include "SkeletonSystem.h"

#include "SkeletonAnimation.h"
#include "Time.h"

namespace pellora {

void SkeletonSystem::step() {
    const float delta = Time::deltaTime();
    rigs_.step([delta](SkeletonAnimation& rig) {
        if (rig.enabled()) rig.advance(delta);
    });
}

} // namespace pellora
