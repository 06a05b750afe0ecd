// runStick: touches and keys to a stick direction.
#include "run/runStick.h"

#include "platform/Engine.h"
#include "platform/Input.h"

namespace pellora {

// Keys win over touch: while they give a direction, the touch code below is not reached.
void runStick::Update() {
    const Input& in = Engine::get().input();
    Vector2 keys{};
    if (in.GetKey(Key::Left) || in.GetKey(Key::A)) keys.x -= 1;
    if (in.GetKey(Key::Right) || in.GetKey(Key::D)) keys.x += 1;
    if (in.GetKey(Key::Up) || in.GetKey(Key::W)) keys.y += 1;
    if (in.GetKey(Key::Down) || in.GetKey(Key::S)) keys.y -= 1;
    if (keys.x != 0 || keys.y != 0) {
        // Keeps diagonals at length 1: right and up give (0.71, 0.71). Opposite keys cancel out
        // and count as none.
        direction = keys.normalized();
        keysHeld = true;
        return;
    }
    // Clears the direction once, on release; clearing it every idle frame would wipe out a value
    // from setDirection.
    if (keysHeld) {
        keysHeld = false;
        direction = {};
    }

    if (in.touchCount() == 0) {
        if (touching) direction = {};
        touching = false;
        return;
    }
    const Touch& t = in.GetTouch(0);
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
        touching = false;
        direction = {};
        return;
    }
    if (!touching) {
        touching = true;
        origin = t.position;
    }
    // Screen y grows downwards; the stick's y points up the field.
    Vector2 d{(t.position.x - origin.x) / radius, (origin.y - t.position.y) / radius};
    // With a radius of 160, a drag of 80 to the right gives 0.5; longer drags stay at 1.
    if (d.magnitude() > 1) d = d.normalized();
    direction = d;
}

} // namespace pellora
