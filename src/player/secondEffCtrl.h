// secondEffCtrl: the area a landed shell leaves, by its skill type:
//   snowbomb   an explosion that damages each enemy entering it once per entry,
//   poison     a pool that poisons each enemy entering it (the damage is a rate),
//   blackhole  a pull that every 0.3 s drags each enemy that entered towards its centre and hurts
//              it (an enemy is listed again at each entry and dropped once it is released),
//   mine       a mine that explodes on the first enemy,
//   present    a gift for the snowman: +1 attack (1 in 10), a 0.001 defence pick-up (1 in 10) or
//              a heal of its carried amount (8 in 10).
// The explosion, pool and pull play "start", last `keep` unpaused seconds, play "end" and finish a
// second later; the mine and present finish after `keep` unpaused seconds or at their contact.
// Finishing hides the area and releases its shell.
#pragma once

#include "player/bombEffBase.h"

#include <vector>

namespace pellora {

class Collider;
class IEnemy;

class secondEffCtrl : public bombEffBase {
public:
    void OnTriggerEnter(Collider& other) override;
    // Hides the area and runs the shell's release.
    void Destroy();

protected:
    void prevInit() override;

private:
    Routine areaRoutine();
    Routine pullRoutine();
    Routine lifeRoutine();
    void touchEnemy(Collider& other);
    void touchPlayer();
    // Adds the damage an area dealt to the snowman's tally under its skill.
    void tallyDealt(float dealt);

    bool targetEnemy = true;
    std::vector<IEnemy*> enemies;
};

} // namespace pellora
