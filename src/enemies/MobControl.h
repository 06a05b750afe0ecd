// MobControl: the common base of the monsters (mobs), the ordinary enemies the spawner makes.
//
// A monster reads its kind's stats from the monster table once (FixInit) and rescales them by the
// day at the start of every life (RepeatInit): hit points and attack grow by mobIncrease per day,
// defence by a fixed step per day up to 80, speed not at all. While in use its life-cycle routine
// runs one step per unpaused frame: it refreshes its distance to the snowman (read by the run's
// targeting), chases, ticks poison, vanishes when left far behind, and thaws. Three behaviours
// derive from it (MobExplosion, MobOnlyFollow, MobShooter); the per-frame pieces they share are the
// protected steps below, each kind's lifeCycle strings them together in the same order.
//
// Freezing is a flag over the trace state, not a state: a frozen monster stands still but still
// hurts on contact, and a frozen shooter keeps shooting.
#pragma once

#include "enemies/EnemyCtrl.h"

#include <functional>
#include <string_view>

namespace pellora {

class Animator;
class Collider;
class GameObject;
class SpriteRenderer;

class MobControl : public EnemyCtrl {
public:
    enum class stat { trace, attack, attack2, die };
    static constexpr float defCap = 80;
    // Rounding margin of the far-away distance test.
    static constexpr float farSlack = 0.01f;
    static constexpr Color dmgColor{1, 0.4f, 0.4f, 1};

    // Template properties.
    Mob enemy = Mob::mob_fire;
    SpriteRenderer* render = nullptr;
    GameObject* ice = nullptr;

    // Takes the run's managers and the kill and damage-number callbacks; once, at creation.
    // The run, the manager that made the monster and the pool of enemy shots, once.
    void setting(IGameScene& gs, enemyManager& enemies, EnemyProjManager* shots);
    // Reads the table once, then starts the first life.
    void FixInit();
    // Starts a life: rescales by the day, full hit points, trace, a fresh life-cycle routine.
    void RepeatInit();

    Mob getType() const { return enemy; }
    float MaxHp() const { return finalStt[snowStt::maxHp]; }
    float Att() const;
    float Def() const;
    float Speed() const;
    float PlayerDist() const { return playerDist; }
    stat Stat() const { return stat_; }
    bool IsFrozen() const { return isFrozen; }
    float FrozenTerm() const { return frozenTerm; }
    float Age() const { return age; }
    float Pspeed() const { return pspeed; }

    void setFrozen(float term) override;
    void enemyDie() override;
    // Dies under a boss's feet: the same as enemyDie but without kill credit.
    void enemyDieToBoss();
    void Destroy() override;
    void onPause(bool bl) override;

    void OnCollisionEnter(Collider& other) override { contact(other); }
    void OnTriggerEnter(Collider& other) override { contact(other); }

protected:
    virtual Routine lifeCycle() = 0;
    // Stores the state; `trace` and `die` are the only ones a monster uses.
    virtual void switchStat(stat s);
    // Reaction to the start of a contact with another body.
    virtual void contact(Collider& other) = 0;
    // Restores the body tint.
    virtual void setColor();
    Routine damageAni() override;

    // ---- Steps of one frame, in the order the kinds call them ----------------------------------
    // Stores the frame time and the distance to the snowman.
    void beginFrame();
    // Mirrors the body unless the snowman is strictly to the right.
    void faceToPlayer();
    // Moves straight at the snowman by Speed x frame time unless frozen.
    void stepToPlayer();
    // Logs a state the kind does not handle.
    void badStat() const;
    void chkDotDmg(float del);
    // The far-away recycle; true when the monster went back to the pool.
    bool chkFarAway(float del);
    void chkFrozen(float dt);
    // Waits for the next unpaused frame.
    WaitUntil nextStep() const;

    stat stat_ = stat::trace;
    Animator* ani = nullptr;
    float patt = 1;
    float pspeed = 5;
    bool isFrozen = false;
    float frozenTime = 0;
    float frozenTerm = 0;
    float age = 0;
    float lifespan = 10;
    float playerDist = 0;
    float def = 0;
    std::function<void()> killFunc;
};

std::string_view statName(MobControl::stat s);

} // namespace pellora
