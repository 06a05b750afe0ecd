// bossBearCtrl: the boss of every season. A brown bear that faces four ways like the owl. Skill 0
// is a jump slam: a warning ring shows under it, and on the rig's "jumpAttack" event the ring
// bursts and a snowman within slamRadius at that moment is hurt and slowed for 3 s (the camera
// shakes either way). Skill 1 swipes and, on each "attack" event, fires a fan of six shots; the
// direction is locked at the first volley, so every volley of one swipe goes the same way. Its
// paw hit-boxes hurt with the slam's damage while it jumps, and crushing a monster heals it by 5.
#pragma once

#include "enemies/skeletonBossControl.h"

#include <array>
#include <vector>

namespace pellora {

class MobWeapon;

class bossBearCtrl : public skeletonBossControl {
public:
    static constexpr int skillB_cnt = 6;
    static constexpr float slamRadius = 5;
    static constexpr float spread = 60;
    static constexpr float slowTerm = 3;
    static constexpr float slowVal = 0.8f;
    static constexpr float crushHeal = 5;

    // Template references.
    Transform* body = nullptr;
    std::array<GameObject*, 2> shadows{}; // 0 front and back, 1 side
    GameObject* jumpArea = nullptr;       // its Animator plays "warn" and "wave"
    Transform* skillB = nullptr;
    std::vector<MobWeapon*> skillBWeapon;

    void whenAnimationEvent(std::string_view name) override;

    // The facing locked for the running volley skill; -1 when none is.
    int NowDir() const { return nowDir; }

protected:
    Routine skillRoutine(stat s) override;
    void setDetailAnimation() override;
    void whenStat(stat s) override;
    void whenEnemyEnter() override;
    void otherWhenFixInit() override;
    void otherWhenRepeatInit() override;

private:
    void slam();
    void volley();
    void weaponsOn(bool on);

    int nowDir = -1;
    bool skill_finished = false;
    float scale = 1;
};

} // namespace pellora
