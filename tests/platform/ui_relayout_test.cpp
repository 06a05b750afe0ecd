// Rich text laid out again over a kept layout (as Text does when its text changes) comes out exactly
// as a fresh layout of the new text, whatever the old one held: more or fewer lines, runs and tags.
#include "platform/ui/RichText.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>

using namespace pellora;

namespace {

const TextStyle kBase{FontFace::Gothic, 48, Color::white()};

std::string describe(const TextLayout& layout) {
    std::string out = fmt::format("{}x{}", layout.size.x, layout.size.y);
    for (const TextLine& line : layout.lines) {
        out += fmt::format("\n[{} {} {}]", line.width, line.top, line.height);
        for (const PlacedRun& r : line.runs)
            out += fmt::format(" '{}' {},{} w{} s{} f{} c{}{:.3f}{:.3f}{:.3f}{:.3f}", r.text, r.x, r.y,
                               r.width, r.size, static_cast<int>(r.face), r.colored, r.color.r, r.color.g,
                               r.color.b, r.color.a);
    }
    return out;
}

TEST(RichTextRelayout, MatchesAFreshLayoutWhateverTheLastOneHeld) {
    struct Case {
        const char* before;
        const char* after;
        float width;
    };
    const Case cases[] = {
        {"276", "277", 0},
        {"하나\n둘\n셋\n넷", "하나", 0},
        {"하나", "하나\n둘\n셋\n넷", 0},
        {"<color=#FFC52C>100코인</color>을 받았습니다.", "plain", 0},
        {"plain", "<size=60>big <color=#38DDB2>ap</color></size> end", 0},
        {"가나 가나 가나 가나 가나 가나", "가", 200},
        {"가", "가나 가나 가나 가나 가나 가나", 200},
        {"<b>제목</b> 본문\n<size=125>12:00</size>", "<color=green>+ 12</color> 1 < 2 <unknown>", 300},
        {"a<br>b<br>c", "", 0},
    };
    for (const Case& c : cases) {
        RichTextBuffer parsed;
        TextLayout kept;
        parseRichText(c.before, kBase, true, parsed);
        layoutRichText(parsed.runs, kBase, c.width, 1, kept);
        parseRichText(c.after, kBase, true, parsed);
        layoutRichText(parsed.runs, kBase, c.width, 1, kept);
        EXPECT_EQ(parsed.runs, parseRichText(c.after, kBase)) << c.before << " -> " << c.after;
        EXPECT_EQ(describe(kept), describe(layoutRichText(parseRichText(c.after, kBase), kBase, c.width)))
            << c.before << " -> " << c.after;
    }
}

} // namespace
