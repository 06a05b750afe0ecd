// Fuzz target: the SVG root element's size reader (parseSvgHeader). A header read must give a
// usable size: finite, above 0 and within the limit.
#include "platform/SvgHeader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const auto header =
        pellora::parseSvgHeader(std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (header && !(header->width > 0 && header->width <= pellora::SvgHeader::maxSide && header->height > 0 &&
                    header->height <= pellora::SvgHeader::maxSide))
        std::abort();
    return 0;
}
