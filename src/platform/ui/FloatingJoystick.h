// FloatingJoystick: the on-screen stick of the run. Its rectangle is the area that takes touches
// (usually the whole screen below the run's buttons); a touch there makes the stick appear
// centred under the thumb, and dragging reports the thumb's offset as a direction of length 0 to
// 1 (full length at `radius` reference pixels and beyond). Releasing hides it and reports zero.
//
// `Direction()` uses the world's axes (x right, y up), so pushing up the screen gives +y. The
// stick takes its touch through the event system, so touches on buttons above it never move it;
// it follows its finger in Update, in the same frame as the touch. With no finger on it, the
// arrow keys and WASD drive it (desktop), the diagonals normalised to length 1.
//
// In the fixed and anchored modes (StickMode) the stick is always shown at its home near the
// bottom of its area, and a touch anywhere in the area steers by the thumb's offset from that home.
#pragma once

#include "platform/Sprite.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/StickMode.h"
#include "platform/ui/UiEvents.h"

namespace pellora {

class FloatingJoystick : public Graphic, public IPointerDownHandler, public IPointerUpHandler {
public:
    FloatingJoystick() { color = Color::white(); }

    Sprite background; // "ui/stick_base" unless set
    Sprite handle;     // "ui/stick_handle" unless set
    float radius = 170;
    float backgroundSize = 380;
    float handleSize = 170;
    bool keyboard = true;
    StickMode mode = StickMode::floating;

    // Where a press steers from: the area's centre for the floating stick (which then moves under
    // the thumb), the stick's fixed place otherwise; in touch coordinates.
    Vector2 home();

    Vector2 Direction() const { return direction_; }
    float Horizontal() const { return direction_.x; }
    float Vertical() const { return direction_.y; }
    // Whether a finger holds the stick (it is shown).
    bool held() const { return finger_ >= 0; }
    Vector2 centre() const { return centre_; }

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void render(UiRenderContext& context) override;

private:
    void follow(Vector2 thumb);
    void release();

    int finger_ = -1;
    Vector2 centre_, thumb_, direction_;
};

} // namespace pellora
