// skeletonBossControl: what the four rigged bosses (butterfly, scarecrow, owl, bear) share: the
// per-frame step of idling, chasing, walking home and choosing a skill, the switching of the rig's
// animations, its pause and its hit flash.
//
// The step, once per unpaused frame: an idle boss starts chasing when the snowman comes within
// bossRange; a chasing boss steps toward the snowman while it is within the leash of its home,
// gathers chase time and every bossSkillCool seconds enters skill0 or skill1 with equal chance;
// led past the leash it walks home at backSpeed times its speed and idles there. A skill state
// hands the frame to the kind (skillRoutine), which ends back in Trace. The kind then picks its
// facing and animation (setDetailAnimation) and the poison ticks.
//
// The rig sits on a child object; at creation the boss subscribes to its named events ("endMotion",
// "attack", ...), which arrive through whenAnimationEvent on the main loop in the animation phase,
// between two steps.
#pragma once

#include "enemies/bossControl.h"

#include <array>
#include <string>
#include <string_view>

namespace pellora {

class GameObject;
class SkeletonAnimation;

class skeletonBossControl : public bossControl {
public:
    // Template reference: the rig.
    SkeletonAnimation* skeleton = nullptr;

    // Plays `name` on track 0 at `speed`; asking for the animation now playing does nothing.
    void SetAnimation(std::string_view name, bool loop, float speed);
    const std::string& CurAnimation() const { return cur_animation; }
    // The time scale of the animation now playing (1 without one).
    float AnimationSpeed() const;

    void onPause(bool bl) override;
    // A named event of the rig's animation; the kinds that listen override it.
    virtual void whenAnimationEvent(std::string_view) {}

protected:
    Routine lifeCycle() override;
    // The kind's handling of a skill state; it ends by entering Trace (at once or on an event).
    virtual Routine skillRoutine(stat s) = 0;
    // The kind's facing and animation for this frame.
    virtual void setDetailAnimation() = 0;

    void switchStat(stat s) override;
    // Called after the state changed; the kinds reset their skill flags here.
    virtual void whenStat(stat) {}
    // The unit vector toward the snowman, or toward home while walking back.
    Vector3 dirVector() const;
    // Changes the time scale of the animation now playing, which SetAnimation leaves alone.
    void setAnimationSpeed(float speed);
    // True (and both remembered) when the facing or the state differs from the last frame's.
    bool facingOrStatChanged();
    // The four-way facing of the owl and the bear: right or left when the snowman is more to the
    // side than up or down, else back or front. The side art faces left and is mirrored for the
    // right; the side shadow shows in side views, the round one otherwise.
    void faceFourWays(Transform* body, float scale, const std::array<GameObject*, 2>& shadows);
    // The animation for the state: "idle", the facing's walk, or the facing's one-shot skill.
    void playByState(std::string_view skill0Name, float skill0Speed, std::string_view skill1Name,
                     float skill1Speed);
    // "back-", "front-" or "side-" for the facing.
    static std::string_view prefix(dir d);

    void otherWhenFixInit() override;
    void otherWhenRepeatInit() override;
    void otherWhenDie() override {}
    Routine damageAni() override;
    void whenEnemyEnter() override {}

    dir prevDir = dir::front;
    stat prevStat = stat::die;

private:
    void setTint(Color c);

    std::string cur_animation;
};

} // namespace pellora
