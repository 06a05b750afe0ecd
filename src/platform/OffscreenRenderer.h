// The offscreen renderer: draws frames into a picture in memory (no window, no display), for the
// headless backend's screenshots. Implemented with the SDL software renderer.
#pragma once

#include "Renderer.h"

#include <memory>

namespace pellora {

// nullptr (and a log line) when it cannot be made.
std::unique_ptr<Renderer> makeOffscreenRenderer(int width, int height);

} // namespace pellora
