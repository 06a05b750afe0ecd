// Strict reading of an SVG root element's size; see SvgHeader.h.
#include "platform/SvgHeader.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace pellora {

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The quoted value of attribute `name` in `tag` (the name preceded by white space), or nullopt.
std::optional<std::string_view> attribute(std::string_view tag, std::string_view name) {
    // The name can also turn up inside a longer one: in stroke-width="2" the match for width
    // follows a '-', so it is passed over and the search resumes one character on.
    for (std::size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
        if (at == 0 || !isSpace(tag[at - 1])) continue;
        std::size_t i = at + name.size();
        while (i < tag.size() && isSpace(tag[i]))
            ++i;
        // No '=' here means the match was only the start of a longer name, or had no value; a
        // later match may still be the real one.
        if (i >= tag.size() || tag[i] != '=') continue;
        ++i;
        while (i < tag.size() && isSpace(tag[i]))
            ++i;
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) continue;
        // The value ends at the same kind of quote that opened it, so the other kind may stand
        // inside.
        const char quote = tag[i++];
        const std::size_t end = tag.find(quote, i);
        if (end == std::string_view::npos) return std::nullopt;
        return tag.substr(i, end - i);
    }
    return std::nullopt;
}

// The whole of `text` as a finite float, or nullopt.
std::optional<float> number(std::string_view text) {
    float out = 0;
    // from_chars needs no terminating zero, which a view does not promise, and ignores the locale.
    // It stops at the first character it cannot use, so the end is compared too: "24px" fails
    // here. It also accepts "inf" and "nan", hence the finite test.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(out))
        return std::nullopt;
    return out;
}

// Zero is refused, which lets a header's initial 0 stand for a side not yet read.
bool usableSide(float v) {
    return v > 0 && v <= SvgHeader::maxSide;
}

// A width or height: a leading number ("24", "24.5px"); units after it are ignored.
bool readSide(std::string_view name, std::string_view value, float& out, std::string& error) {
    // Only digits and dots are taken: "24.5px" gives 24.5, while "-5" and "px" leave an empty
    // prefix that number refuses. "1.2.3" is taken whole and refused because the parse stops at
    // the second dot.
    std::size_t n = 0;
    while (n < value.size() && ((value[n] >= '0' && value[n] <= '9') || value[n] == '.'))
        ++n;
    const auto v = number(value.substr(0, n));
    if (!v || !usableSide(*v)) {
        error = std::string(name) + " \"" + std::string(value) + "\" is not a size";
        return false;
    }
    out = *v;
    return true;
}

// viewBox="min-x min-y width height", separated by white space or commas.
bool readViewBox(std::string_view value, SvgHeader& header, std::string& error) {
    // "0 0 24,32" becomes {0, 0, 24, 32}, so width 24 and height 32. The first two numbers may be
    // negative or zero, since they are not kept.
    std::vector<float> parts;
    std::size_t i = 0;
    while (i < value.size()) {
        while (i < value.size() && (isSpace(value[i]) || value[i] == ','))
            ++i;
        if (i >= value.size()) break;
        std::size_t j = i;
        while (j < value.size() && !isSpace(value[j]) && value[j] != ',')
            ++j;
        const auto v = number(value.substr(i, j - i));
        // A bad number or a fifth one empties the list, so the length check after the loop reports
        // both with the same message.
        if (!v || parts.size() == 4) {
            parts.clear();
            break;
        }
        parts.push_back(*v);
        i = j;
    }
    if (parts.size() != 4 || !usableSide(parts[2]) || !usableSide(parts[3])) {
        error = "viewBox \"" + std::string(value) + "\" is not four numbers with a usable size";
        return false;
    }
    header.width = parts[2];
    header.height = parts[3];
    return true;
}

} // namespace

std::optional<SvgHeader> parseSvgHeader(std::string_view head, std::string& error) {
    const std::size_t start = head.find("<svg");
    if (start == std::string_view::npos) {
        error = "no <svg> element";
        return std::nullopt;
    }
    const std::size_t close = head.find('>', start);
    if (close == std::string_view::npos) {
        error = "the <svg> element is not closed";
        return std::nullopt;
    }
    const std::string_view tag = head.substr(start, close - start);
    SvgHeader header;
    // The viewBox goes first so that width and height, read after it, override it one by one:
    // viewBox="0 0 24 32" with width="48" gives 48 by 32. An absent attribute is passed over, but
    // one that is present and malformed fails the whole header, even if the others would give a
    // size.
    if (const auto box = attribute(tag, "viewBox"); box && !readViewBox(*box, header, error))
        return std::nullopt;
    if (const auto w = attribute(tag, "width"); w && !readSide("width", *w, header.width, error))
        return std::nullopt;
    if (const auto h = attribute(tag, "height"); h && !readSide("height", *h, header.height, error))
        return std::nullopt;
    // Catches a side that nothing has set, such as a width alone without a viewBox.
    if (!usableSide(header.width) || !usableSide(header.height)) {
        error = "no size (neither width and height nor a viewBox)";
        return std::nullopt;
    }
    // Copied into a string of its own, since the view points into the caller's text. The borders
    // are not checked here.
    if (const auto slice = attribute(tag, "data-slice")) header.slice = std::string(*slice);
    return header;
}

} // namespace pellora
