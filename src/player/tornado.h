// tornado: the ice tornado that turns around the snowman once learned and grinds the monsters
// inside it. One per snowman, a child of it with a body of its own (its trigger reports only to
// it), hidden until the skill is learned.
//
// Every level of the skill calls Init, which starts one more damage routine: the routines already
// running take the new damage and tick but keep their own timers, so a tornado levelled n times
// hurts each monster inside n times per tick. The routines count game time (scaled frame time) and do
// not wait for the run's pause: the tornado keeps turning and grinding while the run is paused. The list of
// monsters inside is kept by the trigger's enter and exit; the ones given back to their pool are
// dropped at the next tick. Bosses are tagged apart and never listed.
#pragma once

#include "platform/Component.h"

#include <vector>

namespace pellora {

class Collider;
class IEnemy;
class IGameScene;
class PlayerCtrl;
class Transform;

class tornado : public Behaviour {
public:
    // Template property: the turning picture.
    Transform* sprite = nullptr;

    // The snowman whose tornado this is (its attack and tally); once, when the run starts.
    void FixedInit(IGameScene& gs, PlayerCtrl& owner);
    // `dmg` is the skill's attack, multiplied here by the profile's upgraded attack; `tick` the
    // seconds between pulses; `size` the uniform scale.
    void Init(float dmg, float tick, float size);

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    float Dmg() const { return dmg; }
    float Tick() const { return tick; }
    int Routines() const { return routines; }
    const std::vector<IEnemy*>& Mobs() const { return mobs; }

private:
    Routine grind();
    void pulse();

    IGameScene* gs = nullptr;
    PlayerCtrl* player = nullptr;
    std::vector<IEnemy*> mobs;
    float dmg = 1;
    float tick = 1;
    int routines = 0;
};

} // namespace pellora
