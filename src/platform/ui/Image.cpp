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

void Image::render(UiRenderContext& context) {
    Color c = drawColor(context);
    if (c.a <= 0) return;
    if (type == Type::Filled && fillAmount_ <= 0) return;
    RectTransform& rt = rectTransform();
    Rect local = rt.rect();
    if (preserveAspect && sprite && sprite->width > 0 && sprite->height > 0) {
        float scale = std::min(local.w / sprite->width, local.h / sprite->height);
        Vector2 size{sprite->width * scale, sprite->height * scale};
        local = {local.x + (local.w - size.x) / 2, local.y + (local.h - size.y) / 2, size.x, size.y};
    }
    const Vector3 s = transform().lossyScale();
    const Vector2 centre = rt.localToScreen(local.center());
    const Vector2 size{local.w * std::fabs(s.x), local.h * std::fabs(s.y)};
    const Rect dst{centre.x - size.x / 2, centre.y - size.y / 2, size.x, size.y};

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
