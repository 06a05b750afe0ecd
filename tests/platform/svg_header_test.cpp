// The SVG root element's size is read strictly: damaged numbers answer an error naming the
// attribute, never a bogus size or an exception.
#include "platform/SvgHeader.h"

#include <gtest/gtest.h>

using namespace pellora;

namespace {

TEST(SvgHeader, ReadsTheSizeFromWidthAndHeightElseTheViewBox) {
    struct Case {
        const char* text;
        float width, height;
    };
    // Width and height win over a viewBox: the first row answers 128 by 64, not 10 by 10. Without
    // them the last two viewBox numbers are the size, and commas and blanks both separate the
    // numbers. The last row puts stroke-width first, so matching on the tail of a name would give
    // 3 instead of 8.
    const Case cases[] = {
        {R"(<svg xmlns="x" width="128" height="64" viewBox="0 0 10 10">)", 128, 64},
        {R"(<svg viewBox="-5,-5 , 40.5 20">)", 40.5f, 20},
        {R"(<svg width='24px' height='12px'>)", 24, 12},
        {"<?xml version=\"1.0\"?>\n<svg\n  stroke-width=\"3\" width=\"8\"\theight=\"9\">", 8, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        const auto h = parseSvgHeader(c.text, error);
        // Stops here when the parse fails, since the lines below dereference the result.
        ASSERT_TRUE(h) << error;
        EXPECT_FLOAT_EQ(h->width, c.width);
        EXPECT_FLOAT_EQ(h->height, c.height);
    }
}

TEST(SvgHeader, DamagedSizesNameTheAttribute) {
    // Forty-six nines come to about 1e46, beyond the largest float of about 3.4e38, so the text is
    // made of plain digits and must still be refused.
    const std::string digits46(46, '9');
    struct Case {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {R"(<svg width="." height="5">)", R"(width "." is not a size)"},
        {R"(<svg viewBox="0 0 10 ..">)", R"(viewBox "0 0 10 .." is not four numbers with a usable size)"},
        {"<svg width=\"" + digits46 + "\" height=\"5\">", "width \"" + digits46 + "\" is not a size"},
        {R"(<svg width="1.2.3" height="5">)", R"(width "1.2.3" is not a size)"},
        {R"(<svg width="0" height="5">)", R"(width "0" is not a size)"},
        {R"(<svg viewBox="0 0 nan 5">)", R"(viewBox "0 0 nan 5" is not four numbers with a usable size)"},
        {R"(<svg viewBox="0 0 5 5 5">)", R"(viewBox "0 0 5 5 5" is not four numbers with a usable size)"},
        {R"(<svg fill="red">)", "no size (neither width and height nor a viewBox)"},
        {R"(<svg width="5)", "the <svg> element is not closed"},
        {"<html>", "no <svg> element"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(parseSvgHeader(c.text, error));
        // The whole message is compared, so a change to its wording or to how it quotes the value
        // has to be repeated in the table.
        EXPECT_EQ(error, c.error);
    }
}

TEST(SvgHeader, KeepsTheSliceText) {
    std::string error;
    const auto h = parseSvgHeader(R"(<svg width="40" height="40" data-slice="8 8">)", error);
    ASSERT_TRUE(h) << error;
    EXPECT_EQ(h->slice, "8 8");
}

} // namespace
