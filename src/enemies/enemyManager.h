// enemyManager: the run's spawner and registry of monsters and bosses.
//
// One per run, on the scene object that also carries the projectile, effect and damage-number
// managers. GameScene calls Init and startMakeEnemy; the spawn routine then runs one step per
// unpaused frame: the fire monster spawns all run long, and the season's three wave monsters
// join as the clock opens their waves (kind 3*season + wave). New monsters appear on a circle of
// radius 10 around the snowman, on the half it is heading to. Dead monsters are pooled and the
// first free one of a kind is reused; a kind is created at most 21 times in a run, so the lists
// stay small and every walk over them is linear. Bosses are made for the boss zones, without a
// cap, and reused the same way.
//
// The manager also keeps the enemy-wide debuffs (a slow, for example): BuffStt(k) is always the
// product of the factors of the debuffs of stat k now in force. The player's area skills reach
// every monster through the freeze and damage broadcasts; bosses are never frozen or hit by them.
#pragma once

#include "enemies/mobData.h"
#include "foundation/BuffEffect.h"
#include "foundation/EnumArray.h"
#include "foundation/Enums.h"
#include "foundation/Pool.h"
#include "platform/Component.h"
#include "platform/Math.h"

#include <array>
#include <memory>
#include <vector>

namespace pellora {

class EnemyProjManager;
class IEnemy;
class IGameScene;
class ISnowman;
class MobControl;
class Transform;
class bossControl;
class poolingObject;

class enemyManager : public Behaviour {
public:
    static constexpr int kindCount = toInt(Mob::max);
    // A kind is created while fewer than this many instances exist (count <= 20).
    static constexpr int maxPerKind = 21;
    static constexpr float spawnRadius = 10;

    // `shots` is the pool the shooting monsters fire from.
    void Init(IGameScene& gs, EnemyProjManager* shots);
    // Starts the spawn routine (run start).
    void startMakeEnemy();
    // Spawns `stageEnemyAmount` monsters of `kind` around the snowman.
    void makeEnemySet(Mob kind);
    // Damages every monster in use (defence applies); answers the damage dealt in all.
    float enemyDamaged(float dmg);
    // Freezes every monster, pooled ones too (a reused one starts thawed).
    void enemyFrozen(float term);
    // Returns every monster in use to the pool (game over); bosses stay as they are.
    void allDestroy();
    // Makes or reuses a boss of kind `boss` for the zone `bo` at `home`; nullptr without a template.
    bossControl* makeBoss(Boss boss, poolingObject& bo, Transform& home);

    // ---- Enemy-wide debuffs ---------------------------------------------------------------------
    std::shared_ptr<BuffEffect> setDeBuff(eBuff bff, float term, float val, BuffEffect::buffTermType isterm);
    // Removes a debuff given out by setDeBuff; one that already ran out is ignored.
    void manualRemoveDeBuff(const std::shared_ptr<BuffEffect>& bff);
    std::shared_ptr<BuffEffect> enemySlow(float term, float val, BuffEffect::buffTermType bf);

    const std::vector<MobControl*>& EnemyList() const { return mobList.items(); }
    const std::vector<bossControl*>& BossList() const { return bossList.items(); }
    // The same monsters and bosses, as the snowman's attacks see them.
    const std::vector<IEnemy*>& MonsterTargets() const { return mobTargets; }
    const std::vector<IEnemy*>& BossTargets() const { return bossTargets; }
    // Only hp .. speed are enemy-wide: a stat past them reads 1 and is not stored.
    float BuffStt(eBuff b) const { return buffStt.holds(b) ? buffStt[b] : 1.0f; }
    void BuffStt(eBuff b, float v) {
        if (buffStt.holds(b)) buffStt[b] = v;
    }
    const std::vector<std::shared_ptr<BuffEffect>>& BffEff() const { return bffEff; }
    int MobCount(Mob kind) const { return mobCount[kind]; }
    int stageEnemyAmount = 1;

private:
    Routine spawnRoutine();
    // One frame of spawning: the fire monster, then waves 1, 2, 3 of the current season.
    void spawnStep(float dt);
    void chkKind(Mob kind, float dt);
    void makeEnemy(Mob kind, Vector3 position);
    Vector3 mopRespawnsPos() const;
    static bool compAngle(float startA, float compA);
    void deBuffChk(float delTime);
    void reCalBuff(eBuff bff);

    IGameScene* gs = nullptr;
    EnemyProjManager* epm = nullptr;
    ISnowman* player = nullptr;

    EnumArray<Mob, mobData> mobDatas{};
    EnumArray<Mob, int> mobCount{};
    Pool<MobControl> mobList;
    Pool<bossControl> bossList;
    std::vector<IEnemy*> mobTargets;
    std::vector<IEnemy*> bossTargets;
    EnumArray<eBuff, float, static_cast<std::size_t>(eBuff::speed) + 1> buffStt{};
    std::vector<std::shared_ptr<BuffEffect>> bffEff;
};

} // namespace pellora
