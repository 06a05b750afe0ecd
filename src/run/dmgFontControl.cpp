// dmgFontControl: colour by kind, a one-second rise, then back to the pool.
#include "run/dmgFontControl.h"

#include "platform/GameObject.h"
#include "platform/Time.h"

namespace pellora {

// Shows one number that floats up from where its object was placed and then frees itself for
// reuse. Init sets the text and colour, restarts the age and activates the object; Update moves
// and ages it until the lifetime is reached, and draw paints it at the matching screen point.
Color dmgFontControl::colorOf(dmgTxtType type) {
    switch (type) {
    case dmgTxtType::shield:
        return {0, 0.9f, 0.9f, 0.9f};
    case dmgTxtType::heal:
        return {0, 0.9f, 0, 0.9f};
    case dmgTxtType::att:
        return {0.9f, 0.9f, 0, 0.9f};
    case dmgTxtType::def:
        return {0, 0, 0.9f, 0.9f};
    default:
        return {1, 0, 0, 1};
    }
}

void dmgFontControl::Init(std::string val, dmgTxtType type) {
    isUse = true;
    text = std::move(val);
    color = colorOf(type);
    t = 0;
    gameObject().SetActive(true);
}

void dmgFontControl::Update() {
    if (!isUse) return;
    const float dt = Time::deltaTime();
    t += dt;
    transform().translate({0, dt, 0});
    if (t >= lifetime) {
        gameObject().SetActive(false);
        isUse = false;
    }
}

void dmgFontControl::draw(DrawContext& context) {
    if (text.empty()) return;
    TextStyle style{FontFace::RoundBold, textSize, color};
    const Vector2 at = context.toScreen(transform().position());
    // The measured size centres the text on the point: a number 80 wide starts 40 to the left of
    // it.
    const Vector2 size = context.renderer.measureText(text, style);
    // A dark copy under the number keeps it readable on the pale winter ground.
    TextStyle shade = style;
    // The shadow's opacity follows the number's own, so 0.9 gives 0.72.
    shade.color = Color::hex(0x2b3a55, color.a * 0.8f);
    context.renderer.drawText(text, {at.x - size.x / 2 + 3, at.y - size.y / 2 + 3}, shade);
    context.renderer.drawText(text, {at.x - size.x / 2, at.y - size.y / 2}, style);
}

} // namespace pellora
