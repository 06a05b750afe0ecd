#include "platform/ui/RichText.h"

#include "platform/ui/TextMetrics.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace pellora {

namespace {

std::optional<Color> parseColor(std::string_view v) {
    if (!v.empty() && (v.front() == '"' || v.front() == '\'') && v.size() >= 2 && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    if (!v.empty() && v.front() == '#') {
        v.remove_prefix(1);
        if (v.size() != 6 && v.size() != 8) return std::nullopt;
        std::uint32_t value = 0;
        auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value, 16);
        if (ec != std::errc{} || end != v.data() + v.size()) return std::nullopt;
        if (v.size() == 6) return Color::hex(value);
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

std::optional<float> parseSize(std::string_view v) {
    float f = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), f);
    if (ec != std::errc{} || end != v.data() + v.size() || f <= 0) return std::nullopt;
    return f;
}

struct Parser {
    const TextStyle* base;
    std::vector<RichRun> out;
    std::vector<Color> colors;
    std::vector<float> sizes;
    int bold = 0;

    RichRun style() const {
        RichRun r;
        r.color = colors.empty() ? base->color : colors.back();
        r.colored = !colors.empty();
        r.size = sizes.empty() ? base->size : sizes.back();
        r.face = bold > 0 ? FontFace::RoundBold : base->face;
        return r;
    }
    void text(std::string_view t) {
        if (t.empty()) return;
        RichRun r = style();
        if (!out.empty() && !out.back().lineBreak && out.back().color == r.color &&
            out.back().colored == r.colored && out.back().size == r.size && out.back().face == r.face) {
            out.back().text.append(t);
            return;
        }
        r.text = std::string(t);
        out.push_back(std::move(r));
    }
    void lineBreak() {
        RichRun r = style();
        r.lineBreak = true;
        out.push_back(std::move(r));
    }
    // Applies a tag's body ("color=#fff", "/size"); false when it is not a known, valid tag.
    bool tag(std::string_view body) {
        if (body == "br") return lineBreak(), true;
        if (body == "b") return ++bold, true;
        if (body == "/b") return bold > 0 ? (--bold, true) : false;
        if (body == "/color") return colors.empty() ? false : (colors.pop_back(), true);
        if (body == "/size") return sizes.empty() ? false : (sizes.pop_back(), true);
        if (body.starts_with("color=")) {
            auto c = parseColor(body.substr(6));
            if (!c) return false;
            colors.push_back(*c);
            return true;
        }
        if (body.starts_with("size=")) {
            auto s = parseSize(body.substr(5));
            if (!s) return false;
            sizes.push_back(*s);
            return true;
        }
        return false;
    }
};

int codePointLength(unsigned char c) {
    return c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
}

} // namespace

std::vector<RichRun> parseRichText(std::string_view text, const TextStyle& base, bool rich) {
    Parser p{&base, {}, {}, {}, 0};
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
            if (body.find('<') != std::string_view::npos) continue;
            std::string_view before = text.substr(start, i - start);
            Parser saved = p;
            p.text(before);
            if (p.tag(body)) {
                start = close + 1;
                i = close;
            } else {
                p = std::move(saved);
            }
        }
    }
    p.text(text.substr(start));
    return std::move(p.out);
}

std::string stripRichText(std::string_view text) {
    std::string out;
    for (const RichRun& r : parseRichText(text, TextStyle{}))
        out += r.lineBreak ? std::string("\n") : r.text;
    return out;
}

TextLayout layoutRichText(const std::vector<RichRun>& runs, const TextStyle& base, float maxWidth,
                          float lineSpacing) {
    TextLayout layout;
    TextLine line;
    float lineAscent = 0;
    auto startLine = [&] {
        line = TextLine{};
        lineAscent = 0;
    };
    // Closes the current line: sets its height and the runs' tops on the shared baseline.
    auto finishLine = [&](const RichRun& style) {
        float height = 0;
        for (const PlacedRun& r : line.runs) {
            FontMetrics m = TextMetrics::font(r.face, r.size);
            lineAscent = std::max(lineAscent, m.ascent);
            height = std::max(height, m.lineHeight);
        }
        if (line.runs.empty()) {
            FontMetrics m = TextMetrics::font(style.face, style.size);
            lineAscent = m.ascent;
            height = m.lineHeight;
        }
        line.top = layout.size.y;
        for (PlacedRun& r : line.runs)
            r.y = line.top + lineAscent - TextMetrics::font(r.face, r.size).ascent;
        line.height = height * lineSpacing;
        layout.size.y += line.height;
        layout.size.x = std::max(layout.size.x, line.width);
        layout.lines.push_back(std::move(line));
        startLine();
    };
    // Appends a piece of one style at the end of the line, merging with the last run of that style.
    float cursor = 0;
    auto append = [&](const RichRun& style, std::string_view piece, float width) {
        if (!line.runs.empty()) {
            PlacedRun& last = line.runs.back();
            if (last.color == style.color && last.colored == style.colored && last.size == style.size &&
                last.face == style.face && last.x + last.width == cursor) {
                last.text.append(piece);
                last.width += width;
                cursor += width;
                return;
            }
        }
        line.runs.push_back(PlacedRun{std::string(piece), style.color, style.size, style.face, style.colored,
                                      cursor, width, 0});
        cursor += width;
    };
    auto trimmedWidth = [&] {
        // The line's width without its trailing spaces.
        float w = cursor;
        for (auto it = line.runs.rbegin(); it != line.runs.rend(); ++it) {
            std::string_view t = it->text;
            std::size_t n = t.find_last_not_of(' ');
            if (n == std::string_view::npos) {
                w -= it->width;
                continue;
            }
            if (n + 1 < t.size()) w -= TextMetrics::width(t.substr(n + 1), it->face, it->size);
            break;
        }
        return std::max(0.f, w);
    };
    auto newLine = [&](const RichRun& style) {
        line.width = trimmedWidth();
        finishLine(style);
        cursor = 0;
    };

    startLine();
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
            if (maxWidth <= 0 || cursor + wordWidth <= maxWidth + 0.01f) {
                append(run, piece, pieceWidth);
                continue;
            }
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
                if (cursor > 0 && cursor + w > maxWidth + 0.01f && ch != " ") newLine(run);
                append(run, ch, w);
                i += len;
            }
        }
    }
    newLine(last);
    return layout;
}

} // namespace pellora
