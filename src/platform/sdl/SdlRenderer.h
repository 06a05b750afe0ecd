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
//
// Blending is the software renderer's dearest step, so what is known to be opaque is copied
// instead: each sprite raster notes its opaque pixels when it is made (as runs along its rows), and
// a draw whose part of the raster is wholly opaque, at full alpha and unturned, is a plain copy. A
// copy of an opaque pixel and its blend give the same pixel, so this changes no picture. An opaque
// background is not laid over a cleared frame either: only the edges it may not reach are cleared.
//
// The software renderer blends a stretched copy pixel by pixel in a slow general loop, and every
// piece of a sliced panel or button is stretched. There, each piece is stretched once into a
// texture of its drawn size (a plain copy that takes the very pixels the stretched blend takes) and
// then drawn unstretched, which SDL blends in its fast loop; that loop rounds a half-covered
// pixel's channels a level (of 255) or so away from the general one (at most four levels where such
// pixels of several layers stack), and an opaque piece is copied. A tinted text line would take the
// general loop too, so the software renderer rasterises each line in its colour (the colour is part
// of the line's key) and draws it untinted, with the same rounding. Accelerated renderers stretch
// and tint for free and draw as they are.
#pragma once

#include "Renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <optional>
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
    // A pixel of the software target's picture (offscreen renderers), as 0xAARRGGBB.
    std::optional<std::uint32_t> pixel(int x, int y) const;

private:
    // Where a raster's pixels are opaque (alpha 255): every row's opaque runs, in order.
    class Opacity {
    public:
        Opacity() = default;
        explicit Opacity(SDL_Surface& surface);
        // Whether every pixel of `area` (inside the raster) is opaque.
        bool opaque(const SDL_Rect& area) const;
        bool whole() const { return whole_; }

    private:
        struct Run {
            int begin, end; // columns [begin, end)
        };
        bool whole_ = false;                   // every pixel opaque; no runs are kept then
        std::vector<std::uint32_t> rowStarts_; // row y's runs are runs_[rowStarts_[y], rowStarts_[y + 1])
        std::vector<Run> runs_;
    };
    struct Cached {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        std::uint64_t lastUsed = 0;
        Sprite sprite;   // the rasterised sprite, for sprite rasters
        Opacity opacity; // for sprite rasters
    };
    struct SpriteKey {
        const SpriteData* sprite;
        int w, h;
        bool operator==(const SpriteKey&) const = default;
    };
    struct SpriteKeyHash {
        std::size_t operator()(const SpriteKey& k) const noexcept;
    };
    // A part (`src`) of one raster stretched to w x h.
    struct PieceKey {
        SpriteKey raster;
        int x, y, srcW, srcH, w, h;
        bool operator==(const PieceKey&) const = default;
    };
    struct PieceKeyHash {
        std::size_t operator()(const PieceKey& k) const noexcept;
    };
    // A piece is stretched once it has been drawn at its size for kSteadyFrames frames in a row, so
    // sizes that change every frame (a window's opening tween) are not made and dropped each frame.
    struct Piece {
        SDL_Texture* texture = nullptr;
        bool opaque = false, failed = false;
        std::uint64_t firstUsed = 0, lastUsed = 0; // frames of this run of use
        Sprite sprite; // keeps the sprite, so its address in the key is not reused while cached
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
    // The raster of `sprite` at w x h, made on first use; its texture is null if it cannot be made.
    const Cached& spriteRaster(const Sprite& sprite, int w, int h);
    // Copies when every pixel drawn is opaque and the tint keeps full alpha, blends otherwise.
    static void chooseBlend(SDL_Texture* texture, bool opaque, Uint8 alpha);
    // The part `src` of `raster` stretched to w x h once (software renderer); null until the piece
    // has kept its size long enough, or if it cannot be made.
    const Piece* stretchedPiece(const Sprite& sprite, const Cached& raster, const SDL_Rect& src, int w,
                                int h);
    // Clears what an opaque fill of the canvas may leave untouched: the letterbox and a pixel
    // inside the canvas's edges, whatever way the renderer rounds the fill's fractional edges.
    void clearAroundCanvas();
    // Files the line whose key is in scratch_.
    Cached& cacheText(const Cached& line);
    void evict();

    // Cache sizes from which unused entries are dropped; text entries are made up front and
    // reused, with room for keys of this many bytes.
    static constexpr std::size_t kSpriteRasters = 256, kPieces = 256, kTextLines = 256, kTextKeyReserve = 64;

    SDL_Renderer* renderer_;
    SDL_Surface* surface_;
    float scale_ = 1, offsetX_ = 0, offsetY_ = 0;
    int outW_ = 0, outH_ = 0;
    std::uint64_t frame_ = 0;
    bool fontsReady_ = false;
    bool software_ = false; // SDL's software renderer, which stretches slowly
    std::string fontFiles_[2];
    std::map<std::pair<int, int>, TTF_Font*> fonts_;
    std::unordered_map<SpriteKey, Cached, SpriteKeyHash> sprites_;
    std::unordered_map<const SpriteData*, LastSize> lastSizes_;
    std::unordered_map<PieceKey, Piece, PieceKeyHash> pieces_;
    std::unordered_map<std::string, Cached> texts_;
    std::vector<std::unordered_map<std::string, Cached>::node_type> spareTexts_;
    std::string scratch_; // text keys and NUL-terminated copies for SDL_ttf
};

} // namespace pellora
