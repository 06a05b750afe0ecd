// IGameScene: the run as the objects on its field see it.
//
// The snowman, its shots, the monsters, the bosses, their shots and the pieces of land all live
// below the run and receive this interface in their Init; GameScene implements it. It holds only
// what those objects ask of the run: its pause and end, the stick, the profile, the clock, the
// enemies to aim at, the earnings a kill or a pick-up brings, the shared effects and damage
// numbers, and the death sequence's hand-over to the run's end. Everything here is called from the
// main loop.
#pragma once

#include "foundation/Enums.h"
#include "platform/Math.h"

#include <functional>
#include <span>
#include <string>

namespace pellora {

class IBoss;
class IEnemy;
class ISnowman;
class PauseRegistry;
class Transform;
class UserGameData;
class poolingObject;

class IGameScene {
public:
    virtual ~IGameScene() = default;

    // ---- State of the run -----------------------------------------------------------------------
    virtual bool Pause() const = 0;
    virtual bool GameOver() const = 0;
    // The run has started (the spawner waits for it).
    virtual bool StagePlay() const = 0;
    // The stick's direction, of length 0 to 1.
    virtual Vector3 pVector() const = 0;
    virtual UserGameData* profile() const = 0;
    virtual ISnowman* Player() const = 0;
    // Every object the run's pause reaches; factories add what they make.
    virtual PauseRegistry& Pausables() = 0;

    // ---- The clock ------------------------------------------------------------------------------
    // Unpaused seconds since the run began.
    virtual float RecordTime() const = 0;
    virtual season Season() const = 0;
    virtual int Day() const = 0;
    // Whether wave 1, 2 or 3 of the season has opened.
    virtual bool waveOpen(int wave) const = 0;
    // Called with the new season every time it turns.
    virtual void onSeasonChange(std::function<void(season)> changed) = 0;

    // ---- Enemies --------------------------------------------------------------------------------
    // The nearest enemy's position (bosses within 5 first; beyond `min` for the second), or the
    // last target when there is none.
    virtual Vector3 mostCloseEnemy(Vector3 from) = 0;
    virtual Vector3 mostCloseEnemy(Vector3 from, float min) = 0;
    // A boss, else a monster, within `max` of `from`, or the last target without one.
    virtual Vector3 randomCloseEnemy(Vector3 from, float max) = 0;
    // Every monster and every boss made in this run, pooled ones included.
    virtual std::span<IEnemy* const> Monsters() const = 0;
    virtual std::span<IEnemy* const> Bosses() const = 0;
    // Makes or reuses a boss of kind `boss` for the zone `zone` at `home`; nullptr without one.
    virtual IBoss* makeBoss(Boss boss, poolingObject& zone, Transform& home) = 0;
    // Fires an enemy shot of kind `type` carrying `dmg` from `from` at `target` (a ruin's trap fires
    // these); false when the kind has no template.
    virtual bool fireEnemyShot(EnShot type, float dmg, Vector3 from, Vector3 target) = 0;

    // ---- Earnings -------------------------------------------------------------------------------
    virtual void getKill() = 0;
    virtual void getBossKill(float bossCoin) = 0;
    virtual void getGem() = 0;
    // A gift of the field: the level-up choice opens without a level.
    virtual void getEquip() = 0;
    virtual void levelUp() = 0;

    // ---- Effects and damage numbers -------------------------------------------------------------
    virtual void makeEff(effAni e, Vector3 position) = 0;
    virtual void makeDust(Vector3 position) = 0;
    // The revival animation: `reAct` when the snowman stands up again, `endAct` when it is over.
    virtual void getRebirth(Vector3 position, std::function<void()> reAct, std::function<void()> endAct) = 0;
    // A floating number (or word) over `target`; `force` shows it even with numbers turned off.
    virtual void dmgText(const Transform& target, std::string text, dmgTxtType type, bool force) = 0;
    virtual void cameraShake(float duration, float strength, int vibrato, float randomness) = 0;

    // ---- The end of the run ---------------------------------------------------------------------
    // The snowman's hit points reached zero: the run pauses before the revival is offered.
    virtual void preGameOver() = 0;
    virtual void openAdRebirthPanel(std::function<void()> watch, std::function<void()> timeover) = 0;
    virtual void whenResume() = 0;
};

} // namespace pellora
