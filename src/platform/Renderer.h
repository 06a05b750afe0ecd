// Renderer: what the game draws with, in reference pixels (1440 x 2960, origin top left, y down).
//
// Backends map the reference canvas onto their target (letterboxed in a window, or an offscreen
// picture). Sprites are rasterised from SVG at the size drawn and cached by the backend; text uses
// the two game fonts. Nothing here names a backend type.
#pragma once

#include "Math.h"
#include "Sprite.h"

#include <string>
#include <string_view>

namespace pellora {

constexpr float kReferenceWidth = 1440.f;
constexpr float kReferenceHeight = 2960.f;

enum class FontFace { RoundBold, Gothic }; // titles and numbers; body text

struct TextStyle {
    FontFace face = FontFace::Gothic;
    float size = 48; // reference pixels
    Color color = Color::white();
};

struct SpriteDraw {
    Rect dst;                  // where the unrotated sprite lands
    Vector2 pivot{0.5f, 0.5f}; // rotation centre, as a share of dst (0,0 = top left)
    float rotation = 0;        // degrees, counter-clockwise on screen
    bool flipX = false, flipY = false;
    Color tint = Color::white();
};

// A part of a sprite drawn into a rectangle, unrotated: the pieces of a sliced image.
struct SpriteRegionDraw {
    Rect src;              // the part, in units of the sprite's natural size (0,0 = top left)
    Rect dst;              // where it lands
    float rasterScale = 1; // the sprite is rasterised as if drawn whole at this share of its size
    Color tint = Color::white();
};

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void beginFrame(Color clear) = 0;
    virtual void drawSprite(const Sprite& sprite, const SpriteDraw& draw) = 0;
    // Pieces cut with one `rasterScale` share one raster and meet without gaps or overlaps.
    virtual void drawSpriteRegion(const Sprite& sprite, const SpriteRegionDraw& draw) = 0;
    virtual void fillRect(const Rect& rect, Color color) = 0;
    // Limits what is drawn next to `rect` (reference pixels) until changed; nullptr lifts the limit.
    // Every frame begins without one. UI masks (scroll views, partial fills) rely on it.
    virtual void setClipRect(const Rect* rect) = 0;
    // Draws one line of text with its top-left corner at `topLeft`.
    virtual void drawText(std::string_view utf8, Vector2 topLeft, const TextStyle& style) = 0;
    // Width and line height of one line of text.
    virtual Vector2 measureText(std::string_view utf8, const TextStyle& style) = 0;
    virtual void endFrame() = 0;
    // Writes the last finished frame as a PNG; false (and a log line) on failure.
    virtual bool saveScreenshot(const std::string& path) = 0;
    // Target size in real pixels.
    virtual Vector2 outputSize() const = 0;
};

} // namespace pellora
