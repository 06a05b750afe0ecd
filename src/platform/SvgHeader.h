// SvgHeader: the size of an SVG picture and its slicing borders, read from its root element.
//
// Only the `<svg ...>` tag is read: `width` and `height` (a leading number, units ignored), else the
// last two numbers of `viewBox`, and the `data-slice` text. The numbers are read strictly (the whole
// number, finite, above 0 and at most maxSide), so a damaged file answers an error naming the
// attribute instead of a bogus size. Nothing here throws and no regular expression runs over the
// text, so a long or hostile header costs a single pass.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pellora {

struct SvgHeader {
    static constexpr float maxSide = 100000;
    float width = 0;
    float height = 0;
    std::optional<std::string> slice; // the data-slice text, when present
};

// The header of the SVG text `head` (its first bytes suffice), or nullopt with `error` set to the
// attribute and the fault ("width \".\" is not a size").
std::optional<SvgHeader> parseSvgHeader(std::string_view head, std::string& error);

} // namespace pellora
