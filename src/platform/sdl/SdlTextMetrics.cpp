// TextMetrics on SDL_ttf. Fonts are opened at the reference pixel size and kept; widths of
// repeated strings are cached, because a list of texts re-measures the same words often.
//
// When a font file is missing (fonts-nanum not installed) the metrics fall back to fixed
// proportions (Hangul and other wide characters one em, the rest half an em) so layout still
// works and stays deterministic; the renderer logs the missing font.
#include "ui/TextMetrics.h"

#include "SdlFonts.h"

#include "Log.h"

#include <SDL_ttf.h>

#include <cmath>
#include <map>
#include <string>
#include <unordered_map>

namespace pellora {

namespace {

struct MetricsCache {
    std::map<std::pair<int, int>, TTF_Font*> fonts;
    std::unordered_map<std::string, float> widths;
    bool started = false;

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
    std::string key;
    key.reserve(utf8.size() + 8);
    key += static_cast<char>('0' + static_cast<int>(face));
    key += std::to_string(px);
    key += ':';
    key.append(utf8);
    auto& widths = cache().widths;
    if (auto it = widths.find(key); it != widths.end()) return it->second;
    int w = 0, h = 0;
    std::string text(utf8);
    TTF_SizeUTF8(f, text.c_str(), &w, &h);
    if (widths.size() > 20000) widths.clear();
    return widths[key] = static_cast<float>(w);
}

FontMetrics TextMetrics::font(FontFace face, float size) {
    const int px = pixelSize(size);
    TTF_Font* f = cache().open(face, px);
    if (!f) return {static_cast<float>(px) * 0.9f, static_cast<float>(px) * 1.2f};
    return {static_cast<float>(TTF_FontAscent(f)), static_cast<float>(TTF_FontLineSkip(f))};
}

} // namespace pellora
