// bossControl: the base of the five bosses: what every boss shares.
//
// The enemy manager makes a boss from its template, hands it the run and its two callbacks once
// (setting), binds it to its zone and home point (setHome) each time it is placed, and starts a
// life with FixInit (first time, ending in RepeatInit) or RepeatInit (reuse). The zone then starts
// it with PlayObject and tells it when the zone is given away (chkDestroy).
//
// A boss reads its stats from the boss table once and scales them by the day at every life: hit
// points and attack by 1.2 a day, defence by 1.1 a day, speed never. Its defence is subtracted
// from a hit (a hit no stronger than the defence deals 0, still shown and flashed), it cannot be
// frozen, slowed or knocked back, and its death pays the run its coins and the snowman the reward
// buff of its kind. Its body hurts the snowman on contact and crushes the monsters it walks over,
// without credit. The kinds add the life-cycle routine (skeletonBossControl holds the one the four
// skeleton bosses share), their skills and their look.
#pragma once

#include "enemies/EnemyCtrl.h"
#include "foundation/IBoss.h"
#include "platform/Routine.h"

#include <array>
#include <functional>

namespace pellora {

class Collider;
class GameObject;

class bossControl : public EnemyCtrl, public IBoss {
public:
    using KillFunc = std::function<void(float bossCoin)>;
    enum class stat { Idle, back, Patrol, Trace, skill0, skill1, die };
    // The facing; `back` looks away from the viewer (up the screen), `front` toward it.
    enum class dir { back, right, front, left };

    static constexpr float bossRange = 7.5f;
    static constexpr float bossSkillCool = 4;
    // How far from home a boss may chase before it walks back, and how fast it walks back.
    static constexpr float leash = 10;
    static constexpr float backSpeed = 1.6f;
    static constexpr float homeReach = 0.5f;
    static constexpr float dayHpAtt = 1.2f;
    static constexpr float dayDef = 1.1f;
    static constexpr Color dmgColor{1, 0.4f, 0.4f, 1};

    // Template properties and references.
    Boss boss = Boss::boss_owl;
    GameObject* hpCase = nullptr;
    Transform* hpbar = nullptr;
    // Up, right, down, left: indexed by `dir`.
    static constexpr std::array<Vector3, 4> shotDir{
        {Vector3{0, 1, 0}, Vector3{1, 0, 0}, Vector3{0, -1, 0}, Vector3{-1, 0, 0}}};

    Boss getType() const { return boss; }
    // The run, the pool of enemy shots, its damage numbers and the boss-kill pay-out; once, when
    // the manager makes the boss.
    void setting(IGameScene& gs, EnemyProjManager* shots, DmgFunc dmg, KillFunc kill);
    // `home` is the boss-zone piece of land that owns the boss; every time it is placed.
    void setHome(poolingObject& home, Vector3 homePos);
    // Reads the table once, then starts the first life.
    void FixInit();
    // Starts a life: scaled stats, full hit points, a fresh poison state.
    void RepeatInit();

    // ---- IBoss ----------------------------------------------------------------------------------
    // Starts the life-cycle routine (again, if one runs).
    void PlayObject() override;
    void chkDestroy(poolingObject& land) override;

    // ---- IDamage / IEnemy -----------------------------------------------------------------------
    // Defence is subtracted; answers the damage dealt (never negative).
    float getDamaged(float val, bool ignoreDef) override;
    void enemyDie() override;
    void Destroy() override;
    // Bosses cannot be frozen.
    void setFrozen(float) override {}

    float MaxHp() const { return finalStt[snowStt::maxHp]; }
    float Skill0() const { return skill0Dmg; }
    float Skill1() const { return skill1Dmg; }
    stat Stat() const { return stats; }
    dir Dir() const { return dir_; }
    Vector3 HomePos() const { return homePos; }
    const poolingObject* Home() const { return home; }
    // Movement reads the table speed: no enemy-wide slow reaches a boss.
    float Speed() const { return standardStt[snowStt::speed]; }

    void OnCollisionEnter(Collider& other) override { contact(other); }
    void OnTriggerEnter(Collider& other) override { contact(other); }

protected:
    // The boss's per-frame routine; the default waits a frame and ends.
    virtual Routine lifeCycle();
    virtual void switchStat(stat s) = 0;
    // The reaction after the body crushed a monster.
    virtual void whenEnemyEnter() = 0;

    // The snowman hurt by the body, or a monster crushed under it.
    void contact(Collider& other);
    void refreshHpBar();
    // Poison: max hp x rate x 1% a tick, through no defence.
    void chkDotDmg();
    // A straight step toward `target` that stops on it.
    void moveToward(Vector3 target, float step);
    float distToPlayer() const;
    // Opens a frame of a kind's life loop, `while (beginLifeStep()) { ... }`: false once the boss has
    // died (the loop then waits one frame and ends), else true with this frame's step in `deltime`.
    bool beginLifeStep();
    // Waits for the next unpaused frame.
    WaitUntil nextStep() const;
    // Waits `seconds` of unpaused play.
    Routine waitPlay(float seconds) const;

    stat stats = stat::Idle;
    dir dir_ = dir::front;
    KillFunc killFunc;
    poolingObject* home = nullptr;
    Vector3 homePos{};
    float bossCoin = 1;
    float skill0 = 1;
    float skill1 = 1;
    float skill0Dmg = 0;
    float skill1Dmg = 0;
    float skillCoolTime = 0;

private:
    RoutineHandle life;
};

std::string_view statName(bossControl::stat s);

} // namespace pellora
