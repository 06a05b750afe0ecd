// bossScareCrowCtrl: the fall boss. A straw scarecrow on its pole that faces the viewer or away
// (mirrored when it faces the viewer). Skill 0 swings its arms and, on the rig's "attack" event,
// lobs seven fire shots around itself, one every 0.1 s; skill 1 jumps and, on "attack", lands in
// rings of fire that spread from its feet. Both skills last as long as their animations, whose
// "endMotion" ends them.
#pragma once

#include "enemies/skeletonBossControl.h"

namespace pellora {

class bossScareCrowCtrl : public skeletonBossControl {
public:
    static constexpr int fireShotCnt = 7;
    static constexpr float fireShotGap = 0.1f;
    static constexpr float fireShotRadius = 5;

    // Template references.
    Transform* body = nullptr;
    Transform* foot = nullptr;

    void whenAnimationEvent(std::string_view name) override;

protected:
    Routine skillRoutine(stat s) override;
    void setDetailAnimation() override;
    void whenStat(stat s) override;
    void otherWhenFixInit() override;
    void otherWhenRepeatInit() override;

private:
    Routine fireShots();
    void fireJump();
    Vector3 footPos() const;

    bool skill_finished = false;
    Vector2 scale{1, 1};
};

} // namespace pellora
