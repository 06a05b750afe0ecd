// The offscreen renderer: draws frames into a picture in memory (no window, no display), for the
// headless backend's screenshots. Implemented with the SDL software renderer.
#pragma once

#include "Renderer.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace pellora {

// nullptr (and a log line) when it cannot be made.
std::unique_ptr<Renderer> makeOffscreenRenderer(int width, int height);

// One pixel of the picture an offscreen renderer holds, as 0xAARRGGBB; nothing outside the picture
// or for a renderer that is not offscreen. For checks of what a frame drew, without a PNG reader.
std::optional<std::uint32_t> offscreenPixel(const Renderer& renderer, int x, int y);

} // namespace pellora
