// enemyManager: the run's registry of monsters and bosses and their spawner.
//
// The run reads the two lists (nearest-enemy queries, pause), the player reaches the enemy-wide
// damage and freeze broadcasts through its callbacks, and boss zones call makeBoss. The spawn
// routine, the broadcasts, boss creation and removal are filled in with the monsters; the lists
// stay empty until then.
#pragma once

#include "foundation/Enums.h"
#include "platform/Component.h"

#include <vector>

namespace pellora {

class GameScene;
class LandObject;
class MobControl;
class Transform;
class bossControl;

class enemyManager : public Behaviour {
public:
    void Init(GameScene& gs);
    // Starts the spawn routine (run start).
    void startMakeEnemy();
    // Damages (freezes) every living enemy.
    void enemyDamaged(float dmg);
    void enemyFrozen(float seconds);
    // Removes every enemy at the end of the run.
    void allDestroy();
    // Makes or reuses a boss of kind `boss` for the zone `land` at `point`; nullptr when none.
    bossControl* makeBoss(Boss boss, LandObject& land, Transform& point);

    const std::vector<MobControl*>& EnemyList() const { return mobList; }
    const std::vector<bossControl*>& BossList() const { return bossList; }

private:
    GameScene* gs = nullptr;
    std::vector<MobControl*> mobList;
    std::vector<bossControl*> bossList;
};

} // namespace pellora
