// SdlRenderer: the Renderer on an SDL_Renderer (a window's, or a software one on a surface).
//
// The 1440 x 2960 reference canvas is letterboxed into the output: one uniform scale, centred,
// black bars on the long sides. SVG sprites are rasterised by SDL_image at the size drawn,
// rounded up to steps of about 19% so that tweens that scale a sprite do not rasterise it every
// frame; textures unused for a few seconds are dropped. Region draws cut their piece from the
// whole sprite's raster and land on whole output pixels. Text is rendered by SDL_ttf with the
// Nanum fonts and cached per line, in entries made with the renderer and reused for new lines.
// Drawing what is already cached allocates nothing: sprite rasters are found by the sprite's
// identity and size (the cache holds the sprite, so its address is not reused while cached), text
// lines by a key built in a kept string.
#pragma once

#include "Renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace pellora {

class SdlRenderer : public Renderer {
public:
    // Takes ownership of `renderer`; `surface` (optional) is the software target, also owned.
    SdlRenderer(SDL_Renderer* renderer, SDL_Surface* surface);
    ~SdlRenderer() override;

    void beginFrame(Color clear) override;
    void drawSprite(const Sprite& sprite, const SpriteDraw& draw) override;
    void drawSpriteRegion(const Sprite& sprite, const SpriteRegionDraw& draw) override;
    void fillRect(const Rect& rect, Color color) override;
    void setClipRect(const Rect* rect) override;
    void drawText(std::string_view utf8, Vector2 topLeft, const TextStyle& style) override;
    Vector2 measureText(std::string_view utf8, const TextStyle& style) override;
    void endFrame() override;
    bool saveScreenshot(const std::string& path) override;
    Vector2 outputSize() const override;

    // Whether both game fonts were found.
    bool fontsReady() const { return fontsReady_; }

private:
    struct Cached {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        std::uint64_t lastUsed = 0;
        Sprite sprite; // the rasterised sprite, for sprite rasters
    };
    struct SpriteKey {
        const SpriteData* sprite;
        int w, h;
        bool operator==(const SpriteKey&) const = default;
    };
    struct SpriteKeyHash {
        std::size_t operator()(const SpriteKey& k) const noexcept;
    };
    // The whole-pixel size a sprite was drawn at in the last frame it was drawn (`frame`), whether
    // that was its only size in that frame, and for how many frames before it kept that one size.
    struct LastSize {
        int w = 0, h = 0;
        std::uint64_t frame = 0;
        bool single = false;
        int steadyFrames = 0;
    };
    // Frames a sprite keeps one size before it is rasterised at that size (half a second).
    static constexpr int kSteadyFrames = 30;
    void updateViewport();
    SDL_FRect toOutput(const Rect& r) const;
    TTF_Font* font(FontFace face, int pixelSize);
    SDL_Texture* spriteTexture(const Sprite& sprite, int w, int h);
    // Files the line whose key is in scratch_.
    Cached& cacheText(const Cached& line);
    void evict();

    // Cache sizes from which unused entries are dropped; text entries are made up front and
    // reused, with room for keys of this many bytes.
    static constexpr std::size_t kSpriteRasters = 256, kTextLines = 256, kTextKeyReserve = 64;

    SDL_Renderer* renderer_;
    SDL_Surface* surface_;
    float scale_ = 1, offsetX_ = 0, offsetY_ = 0;
    int outW_ = 0, outH_ = 0;
    std::uint64_t frame_ = 0;
    bool fontsReady_ = false;
    std::string fontFiles_[2];
    std::map<std::pair<int, int>, TTF_Font*> fonts_;
    std::unordered_map<SpriteKey, Cached, SpriteKeyHash> sprites_;
    std::unordered_map<const SpriteData*, LastSize> lastSizes_;
    std::unordered_map<std::string, Cached> texts_;
    std::vector<std::unordered_map<std::string, Cached>::node_type> spareTexts_;
    std::string scratch_; // text keys and NUL-terminated copies for SDL_ttf
};

} // namespace pellora
