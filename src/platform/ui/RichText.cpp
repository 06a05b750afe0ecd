/*
 * Turns a tagged string into runs of one style each, then places those runs on lines.
 * parseRichText hands the stretches between tags to a Parser and keeps the open tags on the
 * buffer's stacks; the runs it leaves, line breaks included, are the input of layoutRichText.
 * Layout measures word by word through TextMetrics, moves a cursor along the current line and
 * closes the line when the next word does not fit. Both steps write over earlier results, so while
 * they run a separate count, not the vector's size, tells which entries are current.
 */
#include "platform/ui/RichText.h"

#include "platform/ui/TextMetrics.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace pellora {

namespace {

// One matching pair of quotes is dropped first, so a quoted value works too. Without a leading #
// the value must equal a table name exactly, in lower case.
std::optional<Color> parseColor(std::string_view v) {
    if (!v.empty() && (v.front() == '"' || v.front() == '\'') && v.size() >= 2 && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    if (!v.empty() && v.front() == '#') {
        v.remove_prefix(1);
        if (v.size() != 6 && v.size() != 8) return std::nullopt;
        std::uint32_t value = 0;
        auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value, 16);
        // from_chars stops at the first character that is not a hex digit, so it is the end check
        // that refuses #12345g.
        if (ec != std::errc{} || end != v.data() + v.size()) return std::nullopt;
        if (v.size() == 6) return Color::hex(value);
        // Eight digits carry alpha in the lowest byte: #ff000080 gives rgb 0xff0000 and alpha 128
        // / 255, about 0.5.
        return Color::hex(value >> 8, static_cast<float>(value & 0xff) / 255.f);
    }
    struct Named {
        std::string_view name;
        std::uint32_t rgb;
    };
    static constexpr Named kNames[] = {{"white", 0xffffff}, {"black", 0x000000},   {"red", 0xff0000},
                                       {"green", 0x008000}, {"blue", 0x0000ff},    {"yellow", 0xffff00},
                                       {"cyan", 0x00ffff},  {"magenta", 0xff00ff}, {"orange", 0xffa500},
                                       {"grey", 0x808080},  {"gray", 0x808080},    {"purple", 0x800080},
                                       {"lime", 0x00ff00}};
    for (const Named& n : kNames)
        if (n.name == v) return Color::hex(n.rgb);
    return std::nullopt;
}

// The whole string must be read as the number, so 20px is refused. Quotes are not dropped here as
// they are for colours, so a quoted size fails too.
std::optional<float> parseSize(std::string_view v) {
    float f = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), f);
    if (ec != std::errc{} || end != v.data() + v.size() || f <= 0) return std::nullopt;
    return f;
}

// Writes runs into a kept buffer from its start, reusing the runs there (and their strings'
// capacity); the caller trims the buffer to `count` at the end.
struct Parser {
    const TextStyle* base;
    RichTextBuffer* into;
    // Runs written by this parse; entries from this index on are left from an earlier one.
    std::size_t count = 0;
    // A depth rather than a flag: nested b tags stay bold until the last one is closed.
    int bold = 0;

    std::vector<RichRun>& out() const { return into->runs; }
    // The slot may still hold an old run, so callers must set each field. The reference lasts only
    // until the next add, which may grow the vector.
    RichRun& add() {
        if (count == out().size()) out().emplace_back();
        return out()[count++];
    }
    // Takes the innermost open colour and size, or the base style's. It leaves the text alone and
    // resets lineBreak, so lineBreak() has to set that flag after this call.
    void setStyle(RichRun& r) const {
        r.color = into->colors.empty() ? base->color : into->colors.back();
        r.colored = !into->colors.empty();
        r.size = into->sizes.empty() ? base->size : into->sizes.back();
        r.face = bold > 0 ? FontFace::RoundBold : base->face;
        r.lineBreak = false;
    }
    void text(std::string_view t) {
        if (t.empty()) return;
        RichRun style;
        setStyle(style);
        if (count > 0) {
            RichRun& last = out()[count - 1];
            // Equal neighbours are joined, so an empty pair of b tags between "a" and "c" still
            // gives one run, "ac". The colored flag counts as well: a tag that names the base
            // colour keeps its run apart.
            if (!last.lineBreak && last.color == style.color && last.colored == style.colored &&
                last.size == style.size && last.face == style.face) {
                last.text.append(t);
                return;
            }
        }
        RichRun& r = add();
        setStyle(r);
        r.text.assign(t);
    }
    void lineBreak() {
        RichRun& r = add();
        // A break carries the style in force, from which layout takes the height of a line without
        // text.
        setStyle(r);
        r.text.clear();
        r.lineBreak = true;
    }
    // Whether a tag's body ("color=#fff", "/size") is a known, valid tag here.
    bool valid(std::string_view body) const {
        if (body == "br" || body == "b") return true;
        // Closing tags count only while one of their kind is open, which keeps apply() from
        // popping an empty stack or taking the bold depth below zero.
        if (body == "/b") return bold > 0;
        if (body == "/color") return !into->colors.empty();
        if (body == "/size") return !into->sizes.empty();
        if (body.starts_with("color=")) return parseColor(body.substr(6)).has_value();
        if (body.starts_with("size=")) return parseSize(body.substr(5)).has_value();
        return false;
    }
    // Applies a valid tag.
    void apply(std::string_view body) {
        if (body == "br") return lineBreak();
        if (body == "b") return void(++bold);
        if (body == "/b") return void(--bold);
        if (body == "/color") return into->colors.pop_back();
        if (body == "/size") return into->sizes.pop_back();
        if (body.starts_with("color=")) return into->colors.push_back(*parseColor(body.substr(6)));
        // Only a size tag can be left here. The parsed values are dereferenced unchecked, so
        // apply() may run only after valid() has accepted the same body.
        into->sizes.push_back(*parseSize(body.substr(5)));
    }
};

// Takes the first byte of a UTF-8 character; Hangul syllables, for example, start with 0xEA to
// 0xED and take 3 bytes. A continuation byte would give 2, so the caller must stand on a character
// boundary.
int codePointLength(unsigned char c) {
    return c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
}

} // namespace

void parseRichText(std::string_view text, const TextStyle& base, bool rich, RichTextBuffer& into) {
    // Tags left unclosed by the previous text may still be on the stacks. The runs stay, so that
    // their strings can be reused.
    into.colors.clear();
    into.sizes.clear();
    Parser p{&base, &into};
    // First character not yet written to a run. A rejected tag does not move it and so stays part
    // of the text.
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\n') {
            p.text(text.substr(start, i - start));
            p.lineBreak();
            start = i + 1;
        } else if (rich && c == '<') {
            std::size_t close = text.find('>', i + 1);
            if (close == std::string_view::npos) break;
            std::string_view body = text.substr(i + 1, close - i - 1);
            // Another '<' inside means this one is plain text. In "1 < 2 <b>" the first body is "
            // 2 <b", so it is passed over and the scan reaches the real tag.
            if (body.find('<') != std::string_view::npos) continue;
            if (!p.valid(body)) continue; // shown as written, with the text around it
            // The text before the tag must go out while the old style still holds.
            p.text(text.substr(start, i - start));
            p.apply(body);
            start = close + 1;
            i = close;
        }
    }
    p.text(text.substr(start));
    into.runs.resize(p.count);
}

std::vector<RichRun> parseRichText(std::string_view text, const TextStyle& base, bool rich) {
    RichTextBuffer buffer;
    parseRichText(text, base, rich, buffer);
    return std::move(buffer.runs);
}

// The styles are thrown away, so a default base will do. Both br tags and newline characters come
// out as newlines.
std::string stripRichText(std::string_view text) {
    std::string out;
    for (const RichRun& r : parseRichText(text, TextStyle{}))
        out += r.lineBreak ? std::string("\n") : r.text;
    return out;
}

void layoutRichText(const std::vector<RichRun>& runs, const TextStyle& base, float maxWidth,
                    float lineSpacing, TextLayout& into) {
    // Lines and runs are written over the ones `into` holds (their strings keep their capacity)
    // and trimmed as each line and the whole layout close.
    into.size = {};
    std::size_t lineCount = 0, runCount = 0;
    bool lineOpen = false;
    float lineAscent = 0;
    // The line being filled, reset on its first use after startLine. Its runs are not cleared, so
    // until finishLine trims them only the first runCount belong to it.
    auto line = [&]() -> TextLine& {
        if (lineCount == into.lines.size()) into.lines.emplace_back();
        TextLine& l = into.lines[lineCount];
        if (!lineOpen) {
            lineOpen = true;
            l.width = l.top = l.height = 0;
        }
        return l;
    };
    auto startLine = [&] {
        lineOpen = false;
        runCount = 0;
        lineAscent = 0;
    };
    // Closes the current line: sets its height and the runs' tops on the shared baseline.
    auto finishLine = [&](const RichRun& style) {
        TextLine& l = line();
        // Must come before the measuring below, or runs left from an earlier layout would count
        // towards the height.
        l.runs.resize(runCount);
        float height = 0;
        for (const PlacedRun& r : l.runs) {
            FontMetrics m = TextMetrics::font(r.face, r.size);
            lineAscent = std::max(lineAscent, m.ascent);
            height = std::max(height, m.lineHeight);
        }
        // Without runs there is nothing to measure, so the given style sets the height; this is
        // how blank lines keep their place.
        if (l.runs.empty()) {
            FontMetrics m = TextMetrics::font(style.face, style.size);
            lineAscent = m.ascent;
            height = m.lineHeight;
        }
        l.top = into.size.y;
        // Needs the final lineAscent, hence a second pass. With a line ascent of 30, a run whose
        // ascent is 20 starts 10 below the line's top, and both baselines meet.
        for (PlacedRun& r : l.runs)
            r.y = l.top + lineAscent - TextMetrics::font(r.face, r.size).ascent;
        l.height = height * lineSpacing;
        into.size.y += l.height;
        into.size.x = std::max(into.size.x, l.width);
        ++lineCount;
        startLine();
    };
    // Appends a piece of one style at the end of the line, merging with the last run of that style.
    float cursor = 0;
    auto append = [&](const RichRun& style, std::string_view piece, float width) {
        TextLine& l = line();
        if (runCount > 0) {
            PlacedRun& last = l.runs[runCount - 1];
            // The last test asks that the run ends exactly at the cursor. If rounding makes the
            // two differ, a new run starts at the cursor and the text still joins up.
            if (last.color == style.color && last.colored == style.colored && last.size == style.size &&
                last.face == style.face && last.x + last.width == cursor) {
                last.text.append(piece);
                last.width += width;
                cursor += width;
                return;
            }
        }
        if (runCount == l.runs.size()) l.runs.emplace_back();
        PlacedRun& r = l.runs[runCount++];
        r.text.assign(piece);
        r.color = style.color;
        r.size = style.size;
        r.face = style.face;
        r.colored = style.colored;
        r.x = cursor;
        r.width = width;
        r.y = 0;
        cursor += width;
    };
    // Walks back from the line's end: runs of spaces are taken off whole, and the first run with
    // other text loses just its trailing spaces. If "ab " is 30 wide with a space of 5, and a run
    // of spaces 10 wide follows, the result is 40 - 10 - 5 = 25.
    auto trimmedWidth = [&] {
        // The line's width without its trailing spaces.
        float w = cursor;
        const TextLine& l = line();
        for (std::size_t k = runCount; k-- > 0;) {
            const PlacedRun& r = l.runs[k];
            std::string_view t = r.text;
            std::size_t n = t.find_last_not_of(' ');
            if (n == std::string_view::npos) {
                w -= r.width;
                continue;
            }
            if (n + 1 < t.size()) w -= TextMetrics::width(t.substr(n + 1), r.face, r.size);
            break;
        }
        return std::max(0.f, w);
    };
    auto newLine = [&](const RichRun& style) {
        // Has to precede finishLine, which reads this width for the total size and resets
        // runCount, and the cursor reset, since trimmedWidth needs both.
        line().width = trimmedWidth();
        finishLine(style);
        cursor = 0;
    };

    startLine();
    // Stands in for a run when there are none, so empty input still gives one line of the base
    // style's height.
    RichRun last;
    last.color = base.color;
    last.size = base.size;
    last.face = base.face;
    for (const RichRun& run : runs) {
        last = run;
        if (run.lineBreak) {
            newLine(run);
            continue;
        }
        std::string_view text = run.text;
        std::size_t pos = 0;
        while (pos < text.size()) {
            // One word with the spaces after it.
            std::size_t wordEnd = text.find(' ', pos);
            if (wordEnd == std::string_view::npos) wordEnd = text.size();
            std::size_t pieceEnd = text.find_first_not_of(' ', wordEnd);
            if (pieceEnd == std::string_view::npos) pieceEnd = text.size();
            std::string_view word = text.substr(pos, wordEnd - pos);
            std::string_view piece = text.substr(pos, pieceEnd - pos);
            pos = pieceEnd;
            float wordWidth = TextMetrics::width(word, run.face, run.size);
            float pieceWidth = TextMetrics::width(piece, run.face, run.size);
            // Only the word has to fit; its spaces may hang over the edge, as the line's width
            // leaves them out. The 0.01 absorbs float rounding.
            if (maxWidth <= 0 || cursor + wordWidth <= maxWidth + 0.01f) {
                append(run, piece, pieceWidth);
                continue;
            }
            // A word that fits a line of its own moves down whole. A wider one starts in the space
            // left on the current line.
            if (cursor > 0 && wordWidth <= maxWidth) {
                newLine(run);
                append(run, piece, pieceWidth);
                continue;
            }
            // The word is wider than a line: break it between characters.
            std::size_t i = 0;
            while (i < piece.size()) {
                std::size_t len =
                    static_cast<std::size_t>(codePointLength(static_cast<unsigned char>(piece[i])));
                std::string_view ch = piece.substr(i, len);
                float w = TextMetrics::width(ch, run.face, run.size);
                // With a width of 100 and characters 30 wide, three fit and the fourth, ending at
                // 120, wraps. The cursor test puts at least one character on each line, even one
                // wider than maxWidth.
                if (cursor > 0 && cursor + w > maxWidth + 0.01f && ch != " ") newLine(run);
                append(run, ch, w);
                i += len;
            }
        }
    }
    // Closes the last line whether or not it holds text, so input ending in a break gets a blank
    // line after it.
    newLine(last);
    into.lines.resize(lineCount);
}

TextLayout layoutRichText(const std::vector<RichRun>& runs, const TextStyle& base, float maxWidth,
                          float lineSpacing) {
    TextLayout layout;
    layoutRichText(runs, base, maxWidth, lineSpacing, layout);
    return layout;
}

} // namespace pellora
