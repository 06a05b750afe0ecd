// bossButterflyCtrl: the spring boss. A big butterfly wrapped in a poison cloud that poisons the
// snowman standing in it whatever the butterfly does. Skill 0 spins out a spiral of 12 big poison
// shots (the first always straight up, the others at random bearings); skill 1 teleports it four
// times around its home, each time firing three pairs of small poison shots. It only ever faces
// the viewer or away, mirrored toward the snowman, and flaps one "trace" loop, twice as fast while
// it casts.
#pragma once

#include "enemies/skeletonBossControl.h"

namespace pellora {

class EnPoisonAreaCtrl;

class bossButterflyCtrl : public skeletonBossControl {
public:
    static constexpr int sk_A_shotCnt = 12;
    static constexpr int sk_B_cnt = 4;
    static constexpr int sk_B_shotCnt = 3;
    static constexpr float spiralGap = 0.15f;
    static constexpr float teleportRadius = 5.5f;

    // Template references.
    Transform* body = nullptr;
    Transform* shotPos = nullptr;
    EnPoisonAreaCtrl* area = nullptr;

protected:
    Routine skillRoutine(stat s) override;
    void setDetailAnimation() override;
    void otherWhenFixInit() override;
    void otherWhenRepeatInit() override;

private:
    Routine spiral();
    Routine teleports();

    float scale = 1;
};

} // namespace pellora
