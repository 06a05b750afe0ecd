// TextMetrics on SDL_ttf. Fonts are opened at the reference pixel size and kept; widths of
// repeated strings are cached, because a list of texts re-measures the same words often. The cache
// is a fixed table indexed by the string's hash, each slot keeping the last string measured there
// (a new string takes the slot's place): its keys are reserved when the table is made, so
// measuring allocates nothing, also for counters that show a new number all the time.
//
// When a font file is missing (fonts-nanum not installed) the metrics fall back to fixed
// proportions (Hangul and other wide characters one em, the rest half an em) so layout still
// works and stays deterministic; the renderer logs the missing font.
#include "ui/TextMetrics.h"

#include "SdlFonts.h"

#include "Log.h"

#include <SDL_ttf.h>

#include <cmath>
#include <fmt/format.h>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace pellora {

namespace {

struct WidthSlot {
    std::string key; // face, size and text; empty when unused
    float width = 0;
};

constexpr std::size_t kWidthSlots = 4096; // a power of two
constexpr std::size_t kKeyReserve = 48;   // longer keys still fit, with an allocation

struct MetricsCache {
    std::map<std::pair<int, int>, TTF_Font*> fonts;
    std::vector<WidthSlot> widths;
    std::string key; // the key being looked up, kept for its memory
    bool started = false;

    MetricsCache() : widths(kWidthSlots) {
        for (WidthSlot& slot : widths)
            slot.key.reserve(kKeyReserve);
        key.reserve(kKeyReserve);
    }

    ~MetricsCache() {
        for (auto& [key, f] : fonts)
            if (f) TTF_CloseFont(f);
    }

    TTF_Font* open(FontFace face, int px) {
        auto key = std::make_pair(static_cast<int>(face), px);
        if (auto it = fonts.find(key); it != fonts.end()) return it->second;
        if (!started) {
            started = true;
            if (!TTF_WasInit() && TTF_Init() != 0) Log::error("SDL_ttf cannot start: {}", TTF_GetError());
        }
        TTF_Font* f = nullptr;
        std::string file = sdlFontFile(face);
        if (!file.empty() && TTF_WasInit()) f = TTF_OpenFont(file.c_str(), px);
        fonts[key] = f;
        return f;
    }
};

MetricsCache& cache() {
    static MetricsCache c;
    return c;
}

int pixelSize(float size) {
    return size < 1 ? 1 : static_cast<int>(std::lround(size));
}

// Fallback advance: one em for code points from U+1100 (Hangul, CJK), half an em below.
float fallbackWidth(std::string_view utf8, float size) {
    float w = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        auto c = static_cast<unsigned char>(utf8[i]);
        int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        w += len >= 3 ? size : size * 0.5f;
        i += static_cast<std::size_t>(len);
    }
    return w;
}

} // namespace

float TextMetrics::width(std::string_view utf8, FontFace face, float size) {
    if (utf8.empty()) return 0;
    const int px = pixelSize(size);
    TTF_Font* f = cache().open(face, px);
    if (!f) return fallbackWidth(utf8, static_cast<float>(px));
    MetricsCache& c = cache();
    // The key ends with the text itself, so its tail is the NUL-terminated text SDL_ttf wants.
    c.key.clear();
    fmt::format_to(std::back_inserter(c.key), "{}{}:", static_cast<int>(face), px);
    const std::size_t textStart = c.key.size();
    c.key.append(utf8);
    WidthSlot& slot = c.widths[std::hash<std::string>{}(c.key) & (kWidthSlots - 1)];
    if (slot.key == c.key) return slot.width;
    int w = 0, h = 0;
    TTF_SizeUTF8(f, c.key.c_str() + textStart, &w, &h);
    slot.key.assign(c.key);
    slot.width = static_cast<float>(w);
    return slot.width;
}

FontMetrics TextMetrics::font(FontFace face, float size) {
    const int px = pixelSize(size);
    TTF_Font* f = cache().open(face, px);
    if (!f) return {static_cast<float>(px) * 0.9f, static_cast<float>(px) * 1.2f};
    return {static_cast<float>(TTF_FontAscent(f)), static_cast<float>(TTF_FontLineSkip(f))};
}

} // namespace pellora
