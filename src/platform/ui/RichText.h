// Rich text: the tags the game's texts use, parsed into styled runs, and their layout in lines.
//
// Tags: <color=#RRGGBB>, <color=#RRGGBBAA> or a colour name (green, red, ...) up to </color>;
// <size=N> (reference pixels) up to </size>; <b> (the bold title face) up to </b>; <br> and '\n'
// break lines. Tags nest; a closing tag ends the innermost of its kind; anything that is not a
// well-formed known tag is shown as written. Layout breaks lines at '\n', then (with a width)
// wraps at spaces, and inside a word only when the word alone is wider than the line (Korean
// texts often have long runs without spaces). Runs of one line share a baseline, so a
// "<size=125>" part stands on the same line as the rest.
#pragma once

#include "platform/Math.h"
#include "platform/Renderer.h"

#include <string>
#include <string_view>
#include <vector>

namespace pellora {

struct RichRun {
    std::string text; // empty for a line break
    Color color;
    float size = 0;
    FontFace face = FontFace::Gothic;
    bool colored = false; // the colour comes from a tag, not from the text's own colour
    bool lineBreak = false;
    bool operator==(const RichRun&) const = default;
};

// `rich` false takes the text as plain (line breaks only).
std::vector<RichRun> parseRichText(std::string_view text, const TextStyle& base, bool rich = true);

// The runs of the last parse and the parser's tag stacks, kept so that parsing again reuses their
// memory: a text that changes every frame (a counter) parses without allocating.
struct RichTextBuffer {
    std::vector<RichRun> runs;
    std::vector<Color> colors;
    std::vector<float> sizes;
};
void parseRichText(std::string_view text, const TextStyle& base, bool rich, RichTextBuffer& into);
// The text without its tags.
std::string stripRichText(std::string_view text);

struct PlacedRun {
    std::string text;
    Color color;
    float size = 0;
    FontFace face = FontFace::Gothic;
    bool colored = false;
    float x = 0; // from the line's left edge
    float width = 0;
    float y = 0; // top of the run's glyph box, from the text's top
};

struct TextLine {
    std::vector<PlacedRun> runs;
    float width = 0; // without trailing spaces
    float top = 0;   // from the text's top
    float height = 0;
};

struct TextLayout {
    std::vector<TextLine> lines;
    Vector2 size; // widest line, total height
};

// Lays out runs; `maxWidth` <= 0 never wraps. `lineSpacing` multiplies each line's height.
TextLayout layoutRichText(const std::vector<RichRun>& runs, const TextStyle& base, float maxWidth,
                          float lineSpacing = 1);
// The same, written over the lines and runs `into` already holds, reusing their memory.
void layoutRichText(const std::vector<RichRun>& runs, const TextStyle& base, float maxWidth,
                    float lineSpacing, TextLayout& into);

} // namespace pellora
