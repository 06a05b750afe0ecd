// Label: one or more lines of plain text at a point of the screen (reference pixels), for simple
// screens and diagnostics. Lines are separated by '\n'; `align` places them left, centred or right
// of the object's position.
#pragma once

#include "Drawable.h"

#include <string>

namespace pellora {

enum class TextAlign { left, center, right };

class Label : public Drawable {
public:
    Label() { setSpace(DrawSpace::screen); }
    std::string text;
    TextStyle style;
    TextAlign align = TextAlign::center;

    void draw(DrawContext& context) override;
};

} // namespace pellora
