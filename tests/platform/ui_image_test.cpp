// Sliced images: the borders a sprite declares with `data-slice`, and the nine pieces a sliced
// image is cut into (corners kept, edges and centre stretched, borders shrunk together when the
// rectangle is too small for them).
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/ui/Image.h"
#include "support/ArtFolder.h"

#include <gtest/gtest.h>

#include <string>

using namespace pellora;

namespace {

std::string describe(const Rect& r) {
    return '(' + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.w) + ", " +
           std::to_string(r.h) + ')';
}

bool near(const Rect& a, const Rect& b) {
    const float e = 1e-3f;
    return std::fabs(a.x - b.x) < e && std::fabs(a.y - b.y) < e && std::fabs(a.w - b.w) < e &&
           std::fabs(a.h - b.h) < e;
}

// A data folder of its own with one SVG per `data-slice` value.
struct SliceAttribute : ::testing::Test {
    test::ArtFolder art{"pellora_slice_test", "ui"};
    Sprite sprite(const std::string& name, const std::string& attributes) {
        art.svg(name, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"100\"" + attributes +
                          "><rect width=\"200\" height=\"100\"/></svg>\n");
        return Resources::LoadSprite("ui/" + name);
    }
};

TEST_F(SliceAttribute, OneToFourValuesInTheOrderTopRightBottomLeft) {
    struct Case {
        const char* value;
        SpriteBorder border; // left, top, right, bottom
    };
    const Case cases[] = {
        {"20", {20, 20, 20, 20}},
        {"10 30", {30, 10, 30, 10}},
        {"10 30 40", {30, 10, 30, 40}},
        {"10 20 30 40", {40, 10, 20, 30}},
        {" 12.5\t8 ", {8, 12.5f, 8, 12.5f}},
    };
    int i = 0;
    for (const Case& c : cases) {
        Sprite s = sprite("s" + std::to_string(i++), std::string(" data-slice=\"") + c.value + "\"");
        ASSERT_NE(s, nullptr) << c.value;
        EXPECT_EQ(s->border.left, c.border.left) << c.value;
        EXPECT_EQ(s->border.top, c.border.top) << c.value;
        EXPECT_EQ(s->border.right, c.border.right) << c.value;
        EXPECT_EQ(s->border.bottom, c.border.bottom) << c.value;
        EXPECT_EQ(s->width, 200);
    }
}

TEST_F(SliceAttribute, WithoutItOrWhenUnusableTheSpriteHasNoBorder) {
    EXPECT_TRUE(sprite("plain", "")->border.empty());
    // Malformed or overlapping borders are reported and ignored; the sprite itself still loads.
    const char* unusable[] = {"", "abc", "10px", "1 2 3 4 5", "-4", "60 110", "55 10"};
    int i = 0;
    for (const char* value : unusable) {
        const std::string name = "bad" + std::to_string(i++);
        LogCapture log;
        Sprite s = sprite(name, std::string(" data-slice=\"") + value + "\"");
        ASSERT_NE(s, nullptr) << value;
        EXPECT_TRUE(s->border.empty()) << value;
        EXPECT_TRUE(log.contains("sprite ui/" + name + " has an unusable data-slice \"" + value +
                                 "\"; it is drawn unsliced"))
            << value;
    }
}

// A 200 x 100 sprite with borders left 20, top 10, right 30, bottom 40.
SpriteData panel() {
    SpriteData s;
    s.width = 200;
    s.height = 100;
    s.border = {20, 10, 30, 40};
    return s;
}

TEST(SlicedPieces, CornersKeepTheirSizeWhileEdgesAndCentreStretch) {
    const auto pieces = Image::slicedPieces(panel(), {100, 50, 800, 300}, {1, 1});
    ASSERT_EQ(pieces.size(), 9u);
    const Rect src[9] = {{0, 0, 20, 10},  {20, 0, 150, 10},  {170, 0, 30, 10},
                         {0, 10, 20, 50}, {20, 10, 150, 50}, {170, 10, 30, 50},
                         {0, 60, 20, 40}, {20, 60, 150, 40}, {170, 60, 30, 40}};
    const Rect dst[9] = {{100, 50, 20, 10},  {120, 50, 750, 10},  {870, 50, 30, 10},
                         {100, 60, 20, 250}, {120, 60, 750, 250}, {870, 60, 30, 250},
                         {100, 310, 20, 40}, {120, 310, 750, 40}, {870, 310, 30, 40}};
    for (int i = 0; i < 9; ++i) {
        EXPECT_TRUE(near(pieces[i].src, src[i])) << i << ' ' << describe(pieces[i].src);
        EXPECT_TRUE(near(pieces[i].dst, dst[i])) << i << ' ' << describe(pieces[i].dst);
        EXPECT_EQ(pieces[i].rasterScale, 1) << i;
    }
}

TEST(SlicedPieces, BordersFollowTheObjectsScaleAndShrinkTogetherInASmallRectangle) {
    struct Case {
        const char* what;
        Rect dst;
        Vector2 scale;
        float k; // the factor applied to every border
    };
    const Case cases[] = {
        {"scaled twice", {0, 0, 800, 400}, {2, 2}, 2},
        {"too narrow", {0, 0, 25, 200}, {1, 1}, 0.5f},  // 25 for 20 + 30
        {"too low", {0, 0, 400, 10}, {1, 1}, 0.2f},     // 10 for 10 + 40
        {"scaled and low", {0, 0, 400, 50}, {2, 2}, 1}, // 50 for 2 x (10 + 40)
    };
    for (const Case& c : cases) {
        const auto pieces = Image::slicedPieces(panel(), c.dst, c.scale);
        ASSERT_FALSE(pieces.empty()) << c.what;
        const SpriteRegionDraw& topLeft = pieces.front();
        const SpriteRegionDraw& bottomRight = pieces.back();
        EXPECT_NEAR(topLeft.dst.w, 20 * c.k, 1e-3) << c.what;
        EXPECT_NEAR(topLeft.dst.h, 10 * c.k, 1e-3) << c.what;
        EXPECT_NEAR(bottomRight.dst.w, 30 * c.k, 1e-3) << c.what;
        EXPECT_NEAR(bottomRight.dst.h, 40 * c.k, 1e-3) << c.what;
        // The corner ends where the rectangle ends, and the raster is as sharp as the corners.
        EXPECT_NEAR(bottomRight.dst.x + bottomRight.dst.w, c.dst.x + c.dst.w, 1e-3) << c.what;
        EXPECT_NEAR(bottomRight.dst.y + bottomRight.dst.h, c.dst.y + c.dst.h, 1e-3) << c.what;
        EXPECT_NEAR(topLeft.rasterScale, c.k, 1e-3) << c.what;
    }
}

TEST(SlicedPieces, PiecesThatWouldBeEmptyAreLeftOut) {
    SpriteData bar = panel();
    bar.border = {32, 0, 32, 0}; // sliced across only: three pieces of full height
    const auto across = Image::slicedPieces(bar, {0, 0, 600, 60}, {1, 1});
    ASSERT_EQ(across.size(), 3u);
    for (const SpriteRegionDraw& p : across) {
        EXPECT_EQ(p.src.h, 100);
        EXPECT_EQ(p.dst.h, 60);
    }
    EXPECT_EQ(across[1].dst.w, 536);
    // A rectangle exactly two borders wide has no middle column.
    EXPECT_EQ(Image::slicedPieces(panel(), {0, 0, 50, 300}, {1, 1}).size(), 6u);
}

} // namespace
