// The software renderer's shortcuts, drawn into an offscreen picture and read back pixel by pixel:
// opaque parts of rasters copied instead of blended, the pieces of sliced images stretched once
// and then drawn unstretched, text lines rasterised in their colour, and an opaque background
// laid without clearing the frame first. Each must leave what a blend would: the background where
// a sprite is transparent, a mix where it is half covered, the tint, the clip, each draw's colour
// of a text, and black bars wherever the canvas does not reach.
#include "platform/OffscreenRenderer.h"
#include "platform/Resources.h"
#include "platform/ui/Image.h"
#include "support/ArtFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace pellora;

namespace {

constexpr std::uint32_t kBlack = 0xff000000;

// The channels of 0xAARRGGBB, for messages and near comparisons.
struct Rgb {
    int r, g, b;
};
Rgb rgb(std::uint32_t argb) {
    return {static_cast<int>(argb >> 16 & 0xff), static_cast<int>(argb >> 8 & 0xff),
            static_cast<int>(argb & 0xff)};
}
std::string describe(std::uint32_t argb) {
    const Rgb c = rgb(argb);
    return "rgb(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}
bool near(std::uint32_t argb, Rgb want, int within = 3) {
    const Rgb c = rgb(argb);
    return std::abs(c.r - want.r) <= within && std::abs(c.g - want.g) <= within &&
           std::abs(c.b - want.b) <= within;
}

// A data folder of its own with the test's SVGs.
struct OffscreenDrawing : ::testing::Test {
    test::ArtFolder art{"pellora_offscreen_test", "test"};
    Sprite svg(const std::string& name, const std::string& size, const std::string& body) {
        art.svg(name, "<svg xmlns=\"http://www.w3.org/2000/svg\" " + size + ">" + body + "</svg>\n");
        return Resources::LoadSprite("test/" + name);
    }
    // A red square, wholly opaque, and a green disc whose corners are transparent.
    Sprite square() {
        return svg("square", R"(width="100" height="100")",
                   R"(<rect width="100" height="100" fill="#ff0000"/>)");
    }
    Sprite disc() {
        return svg("disc", R"(width="100" height="100")",
                   R"(<circle cx="50" cy="50" r="50" fill="#00ff00"/>)");
    }
    // A blue panel with rounded corners, sliced 30 units in from each side.
    Sprite panel(const std::string& name, const char* opacity) {
        return svg(name, R"(width="200" height="100" data-slice="30")",
                   std::string(R"(<rect width="200" height="100" rx="30" fill="#0000ff" fill-opacity=")") +
                       opacity + "\"/>");
    }
};

// 360 x 740 is the reference canvas at a quarter: output pixels are reference pixels / 4.
constexpr int kW = 360, kH = 740;

TEST_F(OffscreenDrawing, SpritesCopyOnlyWhatIsOpaqueAndBlendTheRest) {
    struct Case {
        const char* what;
        bool useDisc;
        float alpha, rotation;
        int frames; // past 30 frames at one size the sprite is drawn from a raster of that size
        int x, y;   // output pixel probed; the sprite covers (100, 100) - (200, 200)
        Rgb want;
    };
    const Case cases[] = {
        {"an opaque sprite's middle", false, 1, 0, 1, 150, 150, {255, 0, 0}},
        {"an opaque sprite's middle, at its steady size", false, 1, 0, 40, 150, 150, {255, 0, 0}},
        {"an opaque sprite's edge", false, 1, 0, 40, 100, 199, {255, 0, 0}},
        {"an opaque sprite at half alpha", false, 0.5f, 0, 40, 150, 150, {255, 128, 128}},
        {"an opaque sprite turned", false, 1, 30, 1, 150, 150, {255, 0, 0}},
        {"an opaque sprite turned, its stretched raster kept", false, 1, 30, 40, 150, 150, {255, 0, 0}},
        {"a disc turned, its stretched raster kept", true, 0.5f, 30, 40, 150, 150, {128, 255, 128}},
        {"a disc's corner turned, its stretched raster kept", true, 1, 45, 40, 102, 102, {255, 255, 255}},
        {"a disc's middle", true, 1, 0, 40, 150, 150, {0, 255, 0}},
        {"a disc's transparent corner", true, 1, 0, 40, 102, 102, {255, 255, 255}},
        {"a disc's transparent corner, early", true, 1, 0, 1, 102, 197, {255, 255, 255}},
        {"a disc's middle at half alpha", true, 0.5f, 0, 40, 150, 150, {128, 255, 128}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Renderer> renderer = makeOffscreenRenderer(kW, kH);
        ASSERT_TRUE(renderer);
        const Sprite sprite = c.useDisc ? disc() : square();
        for (int frame = 0; frame < c.frames; ++frame) {
            renderer->beginFrame(Color::white());
            SpriteDraw d;
            d.dst = {400, 400, 400, 400};
            d.rotation = c.rotation;
            d.tint = Color(1, 1, 1, c.alpha);
            renderer->drawSprite(sprite, d);
            renderer->endFrame();
        }
        const auto got = offscreenPixel(*renderer, c.x, c.y);
        ASSERT_TRUE(got);
        EXPECT_TRUE(near(*got, c.want)) << describe(*got);
    }
}

TEST_F(OffscreenDrawing, SlicedPiecesStretchedOnceDrawAsTheirBlend) {
    struct Case {
        const char* what;
        const char* opacity;
        Color tint;
        bool clipLeftHalf;
        int x, y; // the panel covers (40, 100) - (320, 220)
        Rgb want;
    };
    const Case cases[] = {
        {"an opaque middle", "1", Color::white(), false, 180, 160, {0, 0, 255}},
        {"an opaque edge", "1", Color::white(), false, 180, 103, {0, 0, 255}},
        {"a transparent corner", "1", Color::white(), false, 41, 101, {255, 255, 255}},
        {"a half-covered middle", "0.5", Color::white(), false, 180, 160, {127, 127, 255}},
        {"a half-covered edge", "0.5", Color::white(), false, 43, 160, {127, 127, 255}},
        {"a tinted middle", "1", Color(1, 1, 1, 0.5f), false, 180, 160, {127, 127, 255}},
        {"a middle dimmed by its tint", "1", Color(0.5f, 0.5f, 0.5f, 1), false, 180, 160, {0, 0, 128}},
        {"the clipped half", "1", Color::white(), true, 300, 160, {255, 255, 255}},
        {"the half kept by the clip", "1", Color::white(), true, 60, 160, {0, 0, 255}},
    };
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Renderer> renderer = makeOffscreenRenderer(kW, kH);
        ASSERT_TRUE(renderer);
        const Sprite sprite = panel("panel" + std::to_string(made++), c.opacity);
        // Drawn stretched at first, from pieces stretched once after half a second at one size.
        for (int frame = 0; frame < 40; ++frame) {
            renderer->beginFrame(Color::white());
            const Rect clip{0, 0, 720, kReferenceHeight};
            if (c.clipLeftHalf) renderer->setClipRect(&clip);
            for (SpriteRegionDraw piece : Image::slicedPieces(*sprite, {160, 400, 1120, 480}, {1, 1})) {
                piece.tint = c.tint;
                renderer->drawSpriteRegion(sprite, piece);
            }
            renderer->setClipRect(nullptr);
            renderer->endFrame();
            if (frame != 0 && frame != 39) continue;
            const auto got = offscreenPixel(*renderer, c.x, c.y);
            ASSERT_TRUE(got);
            EXPECT_TRUE(near(*got, c.want)) << "frame " << frame << ": " << describe(*got);
        }
    }
}

TEST_F(OffscreenDrawing, OneLineOfTextTakesTheColourOfEachDraw) {
    struct Case {
        const char* what;
        Color color;
        Rgb want; // the glyphs' fully covered pixels, over white
    };
    // One renderer for all, in this order: the line's raster of one colour must not serve another.
    const Case cases[] = {
        {"red", Color(1, 0, 0), {255, 0, 0}},
        {"blue after red", Color(0, 0, 1), {0, 0, 255}},
        {"red again, at half alpha", Color(1, 0, 0, 0.5f), {255, 128, 128}},
        {"dark grey", Color::hex(0x2b3a55), {0x2b, 0x3a, 0x55}},
    };
    std::unique_ptr<Renderer> renderer = makeOffscreenRenderer(kW, kH);
    ASSERT_TRUE(renderer);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        renderer->beginFrame(Color::white());
        renderer->drawText("가나 AB", {200, 400}, TextStyle{FontFace::RoundBold, 200, c.color});
        renderer->endFrame();
        // The pixel farthest from white inside the line is a glyph's fully covered one.
        std::uint32_t darkest = kBlack | 0xffffff;
        int most = -1;
        for (int y = 100; y < 180; ++y)
            for (int x = 50; x < 300; ++x) {
                const Rgb p = rgb(offscreenPixel(*renderer, x, y).value_or(0));
                if (const int away = 3 * 255 - p.r - p.g - p.b; away > most) {
                    most = away;
                    darkest = offscreenPixel(*renderer, x, y).value_or(0);
                }
            }
        EXPECT_TRUE(near(darkest, c.want)) << describe(darkest);
    }
}

TEST_F(OffscreenDrawing, AnOpaqueBackgroundLeavesOnlyBlackAroundTheCanvas) {
    // Sizes whose letterbox falls on fractional pixels, on either axis, and none at all.
    struct Size {
        int w, h;
    };
    const Size sizes[] = {{360, 740}, {300, 500}, {333, 777}, {541, 1111}, {1000, 300}, {101, 997}};
    const std::uint32_t green = 0xff00ff00;
    for (const Size s : sizes) {
        SCOPED_TRACE(std::to_string(s.w) + " x " + std::to_string(s.h));
        std::unique_ptr<Renderer> renderer = makeOffscreenRenderer(s.w, s.h);
        ASSERT_TRUE(renderer);
        // A first frame that paints everything, past the canvas too, before the bars go on.
        renderer->beginFrame(Color::white());
        renderer->fillRect({-5000, -5000, 20000, 20000}, Color(1, 0, 1));
        renderer->endFrame();
        renderer->beginFrame(Color(0, 1, 0));
        renderer->endFrame();
        int greens = 0, others = 0;
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x) {
                const std::uint32_t p = offscreenPixel(*renderer, x, y).value_or(0);
                greens += p == green;
                others += p != green && p != kBlack;
            }
        EXPECT_EQ(others, 0) << "pixels left from the first frame";
        // The canvas is green all but its fractional edges.
        const float scale = std::min(s.w / kReferenceWidth, s.h / kReferenceHeight);
        const float canvas = kReferenceWidth * scale * kReferenceHeight * scale;
        EXPECT_GE(greens, static_cast<int>(canvas - 2 * (kReferenceWidth + kReferenceHeight) * scale - 4));
        EXPECT_EQ(offscreenPixel(*renderer, s.w / 2, s.h / 2), green);
    }
}

} // namespace
