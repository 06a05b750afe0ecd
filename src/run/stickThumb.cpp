// stickThumb: a code-held finger on the stick.
#include "run/stickThumb.h"

#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/ui/FloatingJoystick.h"
#include "platform/ui/RectTransform.h"

namespace pellora {

void stickThumb::setDirection(Vector2 direction) {
    Input& input = Engine::get().input();
    // A floating stick is pressed at the middle of its area, a fixed one on its home.
    const Vector2 press = stick_.home();
    const Touch* held = nullptr;
    for (const Touch& t : input.touches())
        if (t.fingerId == fingerId && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled)
            held = &t;
    if (direction.magnitude() <= 0) {
        if (held) input.touchUp(fingerId, held->position);
        return;
    }
    if (!held) input.touchDown(fingerId, press);
    // Screen y grows downwards; the stick's y points up the field.
    input.touchMove(fingerId, press + Vector2{direction.x, -direction.y} * stick_.radius);
}

} // namespace pellora
