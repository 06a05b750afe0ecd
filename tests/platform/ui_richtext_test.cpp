// Rich text: tag parsing (known tags, nesting, malformed tags shown as written) and layout
// (line breaks, wrapping at spaces and inside long Korean words, shared baselines, alignment).
#include "platform/Backend.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextMetrics.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

using namespace pellora;

namespace {

// Checks rich text from tagged string to placed lines, then the Text component on a live engine.
// Parsed runs are flattened by describe into one string, so a whole parse compares with a literal.
// The layout tests pass those runs to layoutRichText and read back lines, widths and tops.
// Expected widths and heights are measured through TextMetrics or taken from the layout itself, so
// they follow the font instead of fixed numbers.
const TextStyle kBase{FontFace::Gothic, 48, Color::white()};

// Joins the runs with "|" and marks only what differs from kBase: @ and hex for a colour, # for a
// size, !b for the bold face. A size 60 run coloured 38DDB2 reads "ap@38DDB2#60".
std::string describe(const std::vector<RichRun>& runs) {
    std::string out;
    for (const RichRun& r : runs) {
        if (!out.empty()) out += "|";
        if (r.lineBreak) {
            out += "\\n";
            continue;
        }
        out += r.text;
        // Adding 0.5 before the cast rounds to the nearest byte, so a channel that comes back as
        // 196.99 still prints as C5. Alpha is not printed, which is why the next test checks it
        // separately.
        if (r.colored)
            out += fmt::format("@{:02X}{:02X}{:02X}", static_cast<int>(r.color.r * 255 + 0.5f),
                               static_cast<int>(r.color.g * 255 + 0.5f),
                               static_cast<int>(r.color.b * 255 + 0.5f));
        if (r.size != kBase.size) out += fmt::format("#{}", r.size);
        if (r.face == FontFace::RoundBold) out += "!b";
    }
    return out;
}

TEST(RichText, ParsesTheTagsTheGameTextsUse) {
    struct Case {
        const char* text;
        const char* runs;
    };
    // The nested case shows that an inner tag adds to the outer one: "ap" gets its own colour and
    // keeps size 60, and " end" is back to the base style once both are closed.
    const Case cases[] = {
        {"plain", "plain"},
        {"<color=#FFC52C>100코인</color>을 받았습니다.", "100코인@FFC52C|을 받았습니다."},
        {"<color=#F758A6>보석 3개</color>를", "보석 3개@F758A6|를"},
        {"(<color=green>+ 12</color>)", "(|+ 12@008000|)"},
        {"광고보고\n레이더\n<size=125>가지러 가기</size>", "광고보고|\\n|레이더|\\n|가지러 가기#125"},
        {"a<br>b", "a|\\n|b"},
        {"<size=60>big <color=#38DDB2>ap</color></size> end", "big #60|ap@38DDB2#60| end"},
        {"<b>제목</b> 본문", "제목!b| 본문"},
        // Malformed or unknown tags stay as text.
        {"1 < 2 and <unknown>x</unknown>", "1 < 2 and <unknown>x</unknown>"},
        {"<color=#12>x</color>", "<color=#12>x</color>"},
        {"<size=abc>x", "<size=abc>x"},
        {"x</color>", "x</color>"},
        {"<color=#FF000080>half</color>", "half@FF0000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(describe(parseRichText(c.text, kBase)), c.runs) << c.text;
}

TEST(RichText, PlainModeKeepsTagsAndStripRemovesThem) {
    EXPECT_EQ(describe(parseRichText("<color=#FFC52C>7</color>", kBase, false)), "<color=#FFC52C>7</color>");
    EXPECT_EQ(stripRichText("<color=#FFC52C>7코인</color>을\n<size=125>받음</size>"), "7코인을\n받음");
    // The last two of eight hex digits are the alpha: 80 is 128, so about 0.502.
    auto alpha = parseRichText("<color=#FF000080>h</color>", kBase);
    ASSERT_EQ(alpha.size(), 1u);
    EXPECT_NEAR(alpha[0].color.a, 128 / 255.f, 1e-4);
}

std::string lineText(const TextLine& line) {
    std::string s;
    for (const PlacedRun& r : line.runs)
        s += r.text;
    return s;
}

TEST(RichTextLayout, BreaksAtNewlinesAndWrapsAtSpaces) {
    // This width includes the trailing space, so space + word is two words with one gap. The extra
    // pixel given to the layout keeps rounding from wrapping the second word.
    const float space = TextMetrics::width("가나 ", kBase.face, kBase.size);
    const float word = TextMetrics::width("가나", kBase.face, kBase.size);
    // Room for two words but not three.
    auto layout = layoutRichText(parseRichText("가나 가나 가나\n다라", kBase), kBase, space + word + 1);
    ASSERT_EQ(layout.lines.size(), 3u);
    EXPECT_EQ(lineText(layout.lines[0]), "가나 가나 ");
    EXPECT_EQ(lineText(layout.lines[1]), "가나");
    EXPECT_EQ(lineText(layout.lines[2]), "다라");
    // The trailing space does not count toward the width used for alignment.
    EXPECT_NEAR(layout.lines[0].width, space + word, 0.5f);
    EXPECT_FLOAT_EQ(layout.lines[1].top, layout.lines[0].height);
    EXPECT_FLOAT_EQ(layout.size.y, layout.lines[0].height * 3);
}

TEST(RichTextLayout, WordsWiderThanALineBreakBetweenCharacters) {
    // Two characters and one spare pixel fit on a line, so five characters split into 2, 2 and 1.
    const float one = TextMetrics::width("가", kBase.face, kBase.size);
    auto layout = layoutRichText(parseRichText("가가가가가", kBase), kBase, one * 2 + 1);
    ASSERT_EQ(layout.lines.size(), 3u);
    EXPECT_EQ(lineText(layout.lines[0]), "가가");
    EXPECT_EQ(lineText(layout.lines[2]), "가");
    // No width: never wraps.
    EXPECT_EQ(layoutRichText(parseRichText("가가가가가", kBase), kBase, 0).lines.size(), 1u);
}

TEST(RichTextLayout, LargerRunsShareTheBaselineAndRaiseTheLine) {
    auto layout = layoutRichText(parseRichText("남은 <size=125>12:00</size>", kBase), kBase, 0);
    ASSERT_EQ(layout.lines.size(), 1u);
    const auto& runs = layout.lines[0].runs;
    ASSERT_EQ(runs.size(), 2u);
    FontMetrics small = TextMetrics::font(kBase.face, 48), big = TextMetrics::font(kBase.face, 125);
    // A run's y is the top of its own box, so y plus its font's ascent is the baseline, and both
    // runs must agree on it.
    EXPECT_FLOAT_EQ(runs[0].y + small.ascent, runs[1].y + big.ascent);
    EXPECT_FLOAT_EQ(runs[1].y, 0);
    EXPECT_FLOAT_EQ(layout.lines[0].height, big.lineHeight);
    EXPECT_FLOAT_EQ(runs[1].x, runs[0].width);
}

TEST(TextComponent, AlignsLinesInsideItsRectangleAndMeasuresPreferredSize) {
    Engine engine(makeHeadlessBackend(), EngineOptions{1.0 / 60});
    engine.scenes().registerScene(0, "Base", nullptr);
    engine.scenes().LoadScene(0);
    GameObject* root = GameObject::Create("canvas");
    root->AddComponent<Canvas>();
    GameObject* go = CreateUiObject("label", root);
    auto* text = go->AddComponent<Text>();
    rectOf(*go).setSize({600, 400});
    text->setText("하나 둘 셋 넷 다섯 여섯 일곱 여덟 아홉 열");
    // Measured as one unwrapped line. It has to exceed the 600 wide rectangle, or the wrapping
    // checks below would prove nothing.
    const float unwrapped = text->preferredWidth();
    EXPECT_GT(unwrapped, 600);
    EXPECT_GT(text->layout().lines.size(), 1u);
    for (const TextLine& line : text->layout().lines)
        EXPECT_LE(line.width, 600.5f);
    EXPECT_FLOAT_EQ(text->preferredHeight(), text->layout().size.y);
    // Written straight to the field after a layout was already read, so the next layout() call has
    // to notice the change by itself.
    text->wrap = false;
    EXPECT_EQ(text->layout().lines.size(), 1u);
    EXPECT_FLOAT_EQ(text->layout().size.x, unwrapped);
}

} // namespace
