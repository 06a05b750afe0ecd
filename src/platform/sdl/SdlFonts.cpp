// Font lookup over the usual install folders of fonts-nanum.
#include "SdlFonts.h"

#include <filesystem>

namespace pellora {

namespace {
// Searched in order: a font present in two folders is taken from the earlier one.
const char* const kFontDirs[] = {"/usr/share/fonts/truetype/nanum", "/usr/share/fonts/nanum",
                                 "/usr/local/share/fonts/nanum"};
} // namespace

const char* sdlFontFileName(FontFace face) {
    return face == FontFace::RoundBold ? "NanumSquareRoundB.ttf" : "NanumGothic.ttf";
}

// Each call searches afresh, so the two faces may come from different folders.
std::string sdlFontFile(FontFace face) {
    for (const char* dir : kFontDirs) {
        std::filesystem::path p = std::filesystem::path(dir) / sdlFontFileName(face);
        if (std::filesystem::exists(p)) return p.string();
    }
    // SdlRenderer's constructor takes this empty string as missing and clears fontsReady_.
    return {};
}

} // namespace pellora
