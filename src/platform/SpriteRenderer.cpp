#include "SpriteRenderer.h"

#include "GameObject.h"

#include <cmath>

namespace pellora {

void SpriteRenderer::draw(DrawContext& context) {
    if (!sprite || color.a <= 0) return;
    // World sprites measure in world units (100 reference pixels of the SVG to a unit); screen
    // sprites measure in reference pixels, so their natural size is the SVG's own.
    const bool world = space() == DrawSpace::world;
    const float natural = world ? kSpritePixelsPerUnit : 1.f;
    Vector2 worldSize =
        size.x > 0 || size.y > 0 ? size : Vector2{sprite->width / natural, sprite->height / natural};
    Vector3 scale = transform().lossyScale();
    float ppu = world ? context.pixelsPerUnit() : 1.f;
    float w = worldSize.x * std::fabs(scale.x) * ppu, h = worldSize.y * std::fabs(scale.y) * ppu;
    Vector2 at = world ? context.toScreen(transform().position()) : transform().position().xy();
    SpriteDraw d;
    d.flipX = flipX != (scale.x < 0);
    d.flipY = flipY != (scale.y < 0);
    // A mirrored picture mirrors its pivot too, so the pivot stays on the object's position.
    Vector2 p{d.flipX ? 1 - pivot.x : pivot.x, d.flipY ? pivot.y : 1 - pivot.y};
    d.dst = {at.x - w * p.x, at.y - h * p.y, w, h};
    d.pivot = p;
    d.rotation = transform().rotation();
    d.tint = color;
    context.renderer.drawSprite(sprite, d);
}

} // namespace pellora
