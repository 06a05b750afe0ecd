#include "platform/ui/FloatingJoystick.h"

#include "platform/Engine.h"
#include "platform/Resources.h"

namespace pellora {

void FloatingJoystick::Awake() {
    if (!background) background = Resources::LoadSprite("ui/stick_base");
    if (!handle) handle = Resources::LoadSprite("ui/stick_handle");
}

void FloatingJoystick::OnPointerDown(PointerEventData& e) {
    if (finger_ >= 0) return;
    finger_ = e.fingerId;
    centre_ = e.pressPosition;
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
    if (length > radius && length > 0) offset = offset * (radius / length);
    thumb_ = centre_ + offset;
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

void FloatingJoystick::render(UiRenderContext& context) {
    if (finger_ < 0) return;
    Color c = drawColor(context);
    if (c.a <= 0) return;
    SpriteDraw d;
    d.tint = c;
    d.dst = {centre_.x - backgroundSize / 2, centre_.y - backgroundSize / 2, backgroundSize, backgroundSize};
    context.renderer.drawSprite(background, d);
    d.dst = {thumb_.x - handleSize / 2, thumb_.y - handleSize / 2, handleSize, handleSize};
    context.renderer.drawSprite(handle, d);
}

} // namespace pellora
