// A sprite: one SVG picture under data/art, known by its resource path ("sprite/skills/icicle").
// The renderer rasterises it at the size it is drawn and caches the result, so a sprite is only a
// name, a file and its natural size (the SVG's width and height, in reference pixels).
#pragma once

#include <memory>
#include <string>

namespace pellora {

struct SpriteData {
    std::string name; // file name without ".svg", e.g. "icicle"
    std::string path; // resource path, e.g. "sprite/skills/icicle"
    std::string file; // absolute path of the SVG file
    float width = 0, height = 0;
};

// Sprites are shared, immutable and compared by identity; an empty Sprite draws nothing.
using Sprite = std::shared_ptr<const SpriteData>;

} // namespace pellora
