/*
 * Turns an image's rectangle into renderer calls. The local rectangle is fitted to the sprite if
 * asked, carried to the screen by its centre and absolute scale, and drawn as nine regions, one
 * sprite or a plain rectangle. A partial fill narrows the renderer's clip for that one draw and
 * then puts the masks' clip back, so later graphics are not cut by it.
 */
#include "platform/ui/Image.h"

#include "platform/GameObject.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace pellora {

Vector2 Image::preferredSize() {
    return sprite ? Vector2{sprite->width, sprite->height} : Vector2{};
}

void Image::SetNativeSize() {
    if (sprite) rectTransform().setSize({sprite->width, sprite->height});
}

std::vector<SpriteRegionDraw> Image::slicedPieces(const SpriteData& sprite, const Rect& dst, Vector2 scale) {
    const SpriteBorder& b = sprite.border;
    // Both axes share the smaller ratio. Borders of 20 and 20 at scale 1 in a width of 30 give 30
    // / 40 = 0.75, so the sides take 15 each and the middle column drops out with width 0.
    float shrink = 1;
    if (const float across = (b.left + b.right) * scale.x; across > dst.w) shrink = dst.w / across;
    if (const float down = (b.top + b.bottom) * scale.y; down > dst.h)
        shrink = std::min(shrink, dst.h / down);
    const float kx = scale.x * shrink, ky = scale.y * shrink;
    const float srcX[4] = {0, b.left, sprite.width - b.right, sprite.width};
    const float srcY[4] = {0, b.top, sprite.height - b.bottom, sprite.height};
    const float dstX[4] = {dst.x, dst.x + b.left * kx, dst.x + dst.w - b.right * kx, dst.x + dst.w};
    const float dstY[4] = {dst.y, dst.y + b.top * ky, dst.y + dst.h - b.bottom * ky, dst.y + dst.h};
    std::vector<SpriteRegionDraw> pieces;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            SpriteRegionDraw piece;
            piece.src = {srcX[col], srcY[row], srcX[col + 1] - srcX[col], srcY[row + 1] - srcY[row]};
            piece.dst = {dstX[col], dstY[row], dstX[col + 1] - dstX[col], dstY[row + 1] - dstY[row]};
            piece.rasterScale = std::max(kx, ky);
            if (piece.src.w > 0 && piece.src.h > 0 && piece.dst.w > 0 && piece.dst.h > 0)
                pieces.push_back(piece);
        }
    }
    return pieces;
}

void Image::render(UiRenderContext& context) {
    Color c = drawColor(context);
    if (c.a <= 0) return;
    if (type == Type::Filled && fillAmount_ <= 0) return;
    RectTransform& rt = rectTransform();
    Rect local = rt.rect();
    const bool sliced = type == Type::Sliced && sprite && !sprite->border.empty();
    if (preserveAspect && !sliced && sprite && sprite->width > 0 && sprite->height > 0) {
        // The smaller ratio fits both sides: a 100 x 50 sprite in 200 x 200 gets scale 2 and size
        // 200 x 100, with 50 left above and below.
        float scale = std::min(local.w / sprite->width, local.h / sprite->height);
        Vector2 size{sprite->width * scale, sprite->height * scale};
        local = {local.x + (local.w - size.x) / 2, local.y + (local.h - size.y) / 2, size.x, size.y};
    }
    const Vector3 s = transform().lossyScale();
    // The centre stays in place when the rectangle is turned or mirrored about it, which a corner
    // would not. The absolute scale keeps dst positive; the sign comes back as flipX and flipY.
    const Vector2 centre = rt.localToScreen(local.center());
    const Vector2 size{local.w * std::fabs(s.x), local.h * std::fabs(s.y)};
    const Rect dst{centre.x - size.x / 2, centre.y - size.y / 2, size.x, size.y};
    if (sliced) {
        for (SpriteRegionDraw piece : slicedPieces(*sprite, dst, {std::fabs(s.x), std::fabs(s.y)})) {
            piece.tint = c;
            context.renderer.drawSpriteRegion(sprite, piece);
        }
        return;
    }

    // dst stays whole so the sprite is cut, not squeezed. An amount of 0.25 on a width of 200 from
    // the Right gives a fill 50 wide starting 150 in.
    Rect fill = dst;
    if (type == Type::Filled && fillAmount_ < 1) {
        if (fillMethod == FillMethod::Horizontal) {
            fill.w = dst.w * fillAmount_;
            if (fillOrigin == FillOrigin::Right) fill.x = dst.x + dst.w - fill.w;
        } else {
            fill.h = dst.h * fillAmount_;
            if (fillOrigin != FillOrigin::Top) fill.y = dst.y + dst.h - fill.h;
        }
        context.applyClip(&fill);
    }
    if (sprite) {
        SpriteDraw d;
        d.dst = dst;
        d.rotation = -transform().rotation();
        d.flipX = s.x < 0;
        d.flipY = s.y < 0;
        d.tint = c;
        context.renderer.drawSprite(sprite, d);
    } else {
        context.renderer.fillRect(fill, c);
    }
    if (type == Type::Filled && fillAmount_ < 1) context.applyClip();
}

} // namespace pellora
