// Where the two game fonts live on this machine (the fonts-nanum package), shared by the renderer
// and by the text metrics that lay out UI text without a renderer.
#pragma once

#include "Renderer.h"

#include <string>

namespace pellora {

// The font file of `face`, or empty when it is not installed.
std::string sdlFontFile(FontFace face);
// The file name looked for, for diagnostics ("NanumGothic.ttf").
const char* sdlFontFileName(FontFace face);

} // namespace pellora
