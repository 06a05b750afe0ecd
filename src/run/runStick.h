// runStick: the run's floating stick. A touch sets the stick's centre where it lands; dragging
// gives a direction whose length grows to 1 at `radius` reference pixels. On desktop the arrows
// and WASD steer as well (a key direction has length 1). Read once per frame by GameScene.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

namespace pellora {

class runStick : public Behaviour {
public:
    static constexpr float radius = 160.f; // reference pixels

    void Update() override;
    Vector2 Direction() const { return direction; }
    // Sets the direction directly (tests, the bot); held until the next touch or key.
    void setDirection(Vector2 d) { direction = d; }
    bool Touching() const { return touching; }
    Vector2 Origin() const { return origin; }

private:
    Vector2 direction{};
    Vector2 origin{};
    bool touching = false;
    bool keysHeld = false;
};

} // namespace pellora
