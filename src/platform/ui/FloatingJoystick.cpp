/*
 * Turns one finger or the keyboard into a direction and draws the stick. A press claims the finger
 * and fixes the centre; from then on Update reads that finger's position from the input itself,
 * since no drag events are handled here. Pointer up, a touch that ended or vanished, and disabling
 * all lead to release(), which frees the stick for the next finger.
 */
#include "platform/ui/FloatingJoystick.h"

#include "platform/Engine.h"
#include "platform/Resources.h"
#include "platform/ui/RectTransform.h"

namespace pellora {

void FloatingJoystick::Awake() {
    if (!background) background = Resources::LoadSprite("ui/stick_base");
    if (!handle) handle = Resources::LoadSprite("ui/stick_handle");
}

void FloatingJoystick::OnPointerDown(PointerEventData& e) {
    // While one finger holds the stick, further fingers are ignored.
    if (finger_ >= 0) return;
    finger_ = e.fingerId;
    centre_ = mode == StickMode::floating ? e.pressPosition : home();
    follow(e.position);
}

void FloatingJoystick::OnPointerUp(PointerEventData& e) {
    if (e.fingerId == finger_) release();
}

void FloatingJoystick::OnDisable() {
    release();
}

void FloatingJoystick::release() {
    finger_ = -1;
    direction_ = {};
}

void FloatingJoystick::follow(Vector2 thumb) {
    Vector2 offset = thumb - centre_;
    float length = offset.magnitude();
    // The handle stops at the rim: with radius 170, an offset of (340, 0) is halved to (170, 0),
    // giving direction (1, 0).
    if (length > radius && length > 0) offset = offset * (radius / length);
    thumb_ = centre_ + offset;
    // Touch y grows downward, so it is negated: an offset of (0, -85) gives (0, 0.5).
    direction_ = radius > 0 ? Vector2{offset.x / radius, -offset.y / radius} : Vector2{};
}

void FloatingJoystick::Update() {
    Input& input = Engine::get().input();
    if (finger_ >= 0) {
        for (const Touch& t : input.touches()) {
            if (t.fingerId != finger_) continue;
            if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) break;
            follow(t.position);
            return;
        }
        // Reached when the finger has ended or is no longer among the touches, so the direction
        // cannot stay stuck.
        release();
        return;
    }
    if (!keyboard) return;
    Vector2 keys{};
    if (input.GetKey(Key::Left) || input.GetKey(Key::A)) keys.x -= 1;
    if (input.GetKey(Key::Right) || input.GetKey(Key::D)) keys.x += 1;
    if (input.GetKey(Key::Up) || input.GetKey(Key::W)) keys.y += 1;
    if (input.GetKey(Key::Down) || input.GetKey(Key::S)) keys.y -= 1;
    direction_ = keys.normalized();
}

Vector2 FloatingJoystick::home() {
    const Rect area = rectTransform().screenRect();
    if (mode == StickMode::floating) return area.center();
    // With an area ending at y 2960 and a base of 380, the centre is at 2618 and the base's lower
    // edge at 2808.
    const float y = area.y + area.h - backgroundSize * 0.9f;
    const float x = mode == StickMode::anchoredLeft    ? area.x + area.w * 0.25f
                    : mode == StickMode::anchoredRight ? area.x + area.w * 0.75f
                                                       : area.x + area.w * 0.5f;
    return {x, y};
}

void FloatingJoystick::render(UiRenderContext& context) {
    if (finger_ < 0 && mode == StickMode::floating) return;
    // A fixed stick at rest stands at its home with the handle in the middle.
    const Vector2 centre = finger_ < 0 ? home() : centre_;
    const Vector2 thumb = finger_ < 0 ? centre : thumb_;
    Color c = drawColor(context);
    if (c.a <= 0) return;
    SpriteDraw d;
    d.tint = c;
    d.dst = {centre.x - backgroundSize / 2, centre.y - backgroundSize / 2, backgroundSize, backgroundSize};
    context.renderer.drawSprite(background, d);
    d.dst = {thumb.x - handleSize / 2, thumb.y - handleSize / 2, handleSize, handleSize};
    context.renderer.drawSprite(handle, d);
}

} // namespace pellora
