// runBot: a simple player of a run, for the simulator, soak runs and tests. Each frame it steers
// the stick away from the crowd (every living monster within `fearRadius` pushes it off, nearer
// ones harder, bosses three times as hard) and towards the nearest pick-up shown within
// `itemRadius`. It fights one boss within `bossReach` instead of fleeing it, the one with the
// smallest share of its hit points left, while its own share is at least `bossCourage` or larger
// than the boss's: it circles the boss at `bossRing`, where the snowman aims at bosses first and
// the boss's body does not reach, and closes in to `chaseRing` while the boss walks home. On a
// level-up it takes the offered key it ranks highest: a skill it already has below its maximum,
// then a new skill, then an ability (each in key order). It reads the run
// only through GameScene and uses no randomness, so a run with a bot is a function of its seed.
#pragma once

#include "platform/Math.h"

#include <cstddef>

namespace pellora {

class GameScene;
class upgradePopup;

class runBot {
public:
    float fearRadius = 6.0f;
    float itemRadius = 5.0f;
    float itemPull = 0.6f;
    float bossCourage = 0.5f;
    float bossReach = 20.0f;
    float bossRing = 4.0f;
    float orbitPull = 0.5f;
    float chaseRing = 2.5f;

    // The stick direction for this frame (length 0..1).
    Vector2 steer(GameScene& gs) const;
    // The index of the offer to take on the open level-up panel.
    std::size_t pick(GameScene& gs, const upgradePopup& panel) const;
    // Sets the stick, or takes the open panel's choice; call once before each frame.
    void drive(GameScene& gs) const;
};

} // namespace pellora
