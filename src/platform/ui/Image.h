// Image: a sprite (or a plain colour when it has none) filling its rectangle.
//
// `type` Filled shows only `fillAmount` of the picture, cut horizontally or vertically from
// `fillOrigin` (experience and time bars, slider fills). The cut is made with the renderer's clip
// and so is axis-aligned: filled images are not meant to be rotated. `preserveAspect` fits the
// sprite inside the rectangle without stretching it.
//
// `type` Sliced draws the sprite in nine pieces so that rounded panels and buttons stretch without
// distorting their corners: the corners keep their size, the edges stretch along their side and
// the centre both ways. The borders come with the sprite (`data-slice` on the SVG root, see
// Sprite.h); a sprite without borders is drawn as Simple. The borders scale with the object, and
// when the rectangle is smaller than two borders they all shrink by one factor so corners stay
// round. Sliced images are axis-aligned too: rotation and mirroring do not apply to them.
#pragma once

#include "platform/Sprite.h"
#include "platform/ui/Graphic.h"

#include <vector>

namespace pellora {

class Image : public Graphic {
public:
    enum class Type { Simple, Filled, Sliced };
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

    // The pieces (at most nine, empty ones left out) of `sprite` sliced into `dst`, whose borders
    // are scaled by `scale` (the object's scale), left to right and top to bottom; white.
    static std::vector<SpriteRegionDraw> slicedPieces(const SpriteData& sprite, const Rect& dst,
                                                      Vector2 scale);

private:
    float fillAmount_ = 1;
};

} // namespace pellora
