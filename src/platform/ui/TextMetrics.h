// TextMetrics: the sizes of text in reference pixels, with or without a renderer.
//
// UI text is laid out in the reference space (1440 x 2960), so fonts are measured at their
// reference size whether a window exists, an offscreen picture is drawn or nothing is drawn at
// all: a Text wraps at the same characters in the game, in screenshots and in plain headless
// tests. The SDL backend implements it with SDL_ttf, which needs no window. Main loop only.
#pragma once

#include "platform/Renderer.h"

#include <string_view>

namespace pellora {

struct FontMetrics {
    float ascent = 0;     // from a line's top to its baseline
    float lineHeight = 0; // from one line's top to the next
};

class TextMetrics {
public:
    // Advance width of one line of UTF-8 text.
    static float width(std::string_view utf8, FontFace face, float size);
    static FontMetrics font(FontFace face, float size);
};

} // namespace pellora
