// Text: rich text laid out in its rectangle (tags, alignment, wrapping; see RichText.h).
//
// Layout happens in the reference space with TextMetrics, so it is the same with or without a
// renderer, and it is redone only when the text, its style or the rectangle's width change; a
// redone layout reuses the memory of the last one, so a counter shown every frame does not allocate.
// Scale (a popup opening from 0 to 1) scales the drawn text; rotation is not applied to text.
#pragma once

#include "platform/SceneChanges.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RichText.h"

#include <string>

namespace pellora {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text : public Graphic {
public:
    Text() { raycastTarget = false; }

    const std::string& text() const { return text_; }
    void setText(std::string text) {
        if (text == text_) return;
        text_ = std::move(text);
        SceneChanges::note();
    }
    FontFace font = FontFace::Gothic;
    float fontSize = 48;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true; // wrap at the rectangle's width; false lets lines run past it
    bool supportRichText = true;
    float lineSpacing = 1;

    // The layout for the current rectangle.
    const TextLayout& layout();
    // Size of the text unwrapped (width) and wrapped at the current width (height).
    float preferredWidth();
    float preferredHeight();
    Vector2 preferredSize() override { return {preferredWidth(), preferredHeight()}; }

    void render(UiRenderContext& context) override;

private:
    // What a cached layout was made from.
    struct LayoutInputs {
        bool valid = false;
        float width = 0;
        FontFace font = FontFace::Gothic;
        float fontSize = 0;
        float lineSpacing = 0;
        bool rich = false;
        std::string text;
    };
    TextStyle baseStyle() const { return TextStyle{font, fontSize, Color::white()}; }
    const TextLayout& layoutFor(float width, TextLayout& cache, LayoutInputs& laidOut);

    std::string text_;
    RichTextBuffer parsed_; // scratch of the last layout, kept for its memory
    TextLayout layout_, unwrapped_;
    LayoutInputs layoutInputs_, unwrappedInputs_;
};

} // namespace pellora
