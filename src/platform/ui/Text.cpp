/*
 * Parses a string into styled runs, lays them out and draws them. layoutFor does the first two
 * steps and keeps the result until an input changes, while render only shifts the finished lines
 * by the alignment. The wrapped layout and the unwrapped one have separate caches, so measuring
 * the width does not throw away the layout being drawn. Both share one parse buffer, which each
 * rebuild overwrites.
 */
#include "platform/ui/Text.h"

#include "platform/GameObject.h"
#include "platform/ui/RectTransform.h"

#include <cmath>

namespace pellora {

const TextLayout& Text::layoutFor(float width, TextLayout& cache, LayoutInputs& laidOut) {
    // Compared field by field, so asking for an unchanged layout (every frame) allocates nothing.
    if (laidOut.valid && laidOut.width == width && laidOut.font == font && laidOut.fontSize == fontSize &&
        laidOut.lineSpacing == lineSpacing && laidOut.rich == supportRichText && laidOut.text == text_)
        return cache;
    parseRichText(text_, baseStyle(), supportRichText, parsed_);
    layoutRichText(parsed_.runs, baseStyle(), width, lineSpacing, cache);
    laidOut.valid = true;
    laidOut.width = width;
    laidOut.font = font;
    laidOut.fontSize = fontSize;
    laidOut.lineSpacing = lineSpacing;
    laidOut.rich = supportRichText;
    laidOut.text.assign(text_);
    return cache;
}

const TextLayout& Text::layout() {
    // Width 0 asks for lines that are not wrapped, as in preferredWidth.
    return layoutFor(wrap ? rectTransform().size().x : 0.f, layout_, layoutInputs_);
}

float Text::preferredWidth() {
    return layoutFor(0, unwrapped_, unwrappedInputs_).size.x;
}

float Text::preferredHeight() {
    return layout().size.y;
}

void Text::render(UiRenderContext& context) {
    if (text_.empty()) return;
    const TextLayout& l = layout();
    RectTransform& rt = rectTransform();
    Rect box = rt.rect();
    // TextAnchor lists three columns per row, so its order matters here: LowerCenter is 7, which
    // gives column 1 and row 2.
    const int a = static_cast<int>(alignment);
    const int column = a % 3, row = a / 3;
    float top = box.y;
    if (row == 1) top += (box.h - l.size.y) / 2;
    if (row == 2) top += box.h - l.size.y;
    const float scale = std::fabs(transform().lossyScale().y);
    if (scale <= 0.001f) return;
    // Tag-less runs take the text's colour at drawing time; every run fades with it.
    const Color own = color * stateTint;
    const float alpha = own.a * context.alpha;
    for (const TextLine& line : l.lines) {
        float left = box.x;
        if (column == 1) left += (box.w - line.width) / 2;
        if (column == 2) left += box.w - line.width;
        for (const PlacedRun& run : line.runs) {
            // A tagged run keeps its own colour under the state tint, and the alphas multiply: 0.5
            // in the tag and 0.5 on the text draw at 0.25.
            Color c = run.colored ? Color{run.color.r * stateTint.r, run.color.g * stateTint.g,
                                          run.color.b * stateTint.b, run.color.a * alpha}
                                  : Color{own.r, own.g, own.b, alpha};
            if (c.a <= 0) continue;
            Vector2 at = rt.localToScreen({left + run.x, top + run.y});
            context.renderer.drawText(run.text, at, TextStyle{run.face, run.size * scale, c});
        }
    }
}

} // namespace pellora
