// A sprite: one SVG picture under data/art, known by its resource path ("sprite/skills/icicle").
// The renderer rasterises it at the size it is drawn and caches the result, so a sprite is only a
// name, a file and its natural size (the SVG's width and height, in reference pixels).
//
// A sprite drawn sliced (nine pieces: corners kept, edges and centre stretched) declares its
// borders on the SVG root as `data-slice`, in units of its natural size and in the order of CSS's
// border-image-slice: "top right bottom left"; "a" means all four, "a b" top and bottom a, left
// and right b, "a b c" top a, left and right b, bottom c. Without it the border is zero.
#pragma once

#include <memory>
#include <string>

namespace pellora {

struct SpriteBorder {
    float left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return left <= 0 && top <= 0 && right <= 0 && bottom <= 0; }
};

struct SpriteData {
    std::string name; // file name without ".svg", e.g. "icicle"
    std::string path; // resource path, e.g. "sprite/skills/icicle"
    std::string file; // absolute path of the SVG file
    float width = 0, height = 0;
    SpriteBorder border; // slicing insets, from `data-slice`
};

// Sprites are shared, immutable and compared by identity; an empty Sprite draws nothing.
using Sprite = std::shared_ptr<const SpriteData>;

} // namespace pellora
