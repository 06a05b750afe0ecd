// SpriteRenderer: draws one sprite at its object's place, size, rotation and scale. A sprite's
// natural size is its SVG size at 100 reference pixels per world unit (in screen space, the SVG size
// in reference pixels).
#pragma once

#include "Drawable.h"
#include "Sprite.h"

namespace pellora {

class SpriteRenderer : public Drawable {
public:
    static constexpr float kSpritePixelsPerUnit = 100.f;

    Sprite sprite;
    Color color = Color::white();
    bool flipX = false;
    bool flipY = false;
    // Size (world units, or reference pixels in screen space); zero means the natural size.
    Vector2 size{};
    Vector2 pivot{0.5f, 0.5f};

    void draw(DrawContext& context) override;
};

} // namespace pellora
