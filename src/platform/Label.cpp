/*
 * Draws text line by line downwards, shifting each line by its own measured width to suit align.
 */
#include "Label.h"

#include "GameObject.h"

namespace pellora {

void Label::draw(DrawContext& context) {
    if (text.empty() || style.color.a <= 0) return;
    Vector2 at = transform().position().xy();
    size_t start = 0;
    // start may equal the size: "a" plus a newline gives a last, empty line at 2, measured but not
    // drawn.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        std::string_view line(text.data() + start, (end == std::string::npos ? text.size() : end) - start);
        Vector2 size = context.renderer.measureText(line, style);
        float x = align == TextAlign::left     ? at.x
                  : align == TextAlign::center ? at.x - size.x / 2
                                               : at.x - size.x;
        if (!line.empty()) context.renderer.drawText(line, {x, at.y}, style);
        at.y += size.y;
        if (end == std::string::npos) break;
        start = end + 1;
    }
}

} // namespace pellora
