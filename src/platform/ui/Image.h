// Image: a sprite (or a plain colour when it has none) filling its rectangle.
//
// `type` Filled shows only `fillAmount` of the picture, cut horizontally or vertically from
// `fillOrigin` (experience and time bars, slider fills). The cut is made with the renderer's clip
// and so is axis-aligned: filled images are not meant to be rotated. `preserveAspect` fits the
// sprite inside the rectangle without stretching it.
#pragma once

#include "platform/Sprite.h"
#include "platform/ui/Graphic.h"

namespace pellora {

class Image : public Graphic {
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical };
    // Horizontal: Left or Right; vertical: Bottom or Top.
    enum class FillOrigin { Left = 0, Right = 1, Bottom = 2, Top = 3 };

    Sprite sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    FillOrigin fillOrigin = FillOrigin::Left;
    bool preserveAspect = false;

    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float f) { fillAmount_ = clamp01(f); }

    void render(UiRenderContext& context) override;
    Vector2 preferredSize() override;
    // Sizes the rectangle to the sprite's natural size.
    void SetNativeSize();

private:
    float fillAmount_ = 1;
};

} // namespace pellora
