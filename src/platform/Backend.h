// Backend: what the engine needs from the machine. Two exist: the SDL window and the headless one
// (no window; optionally an offscreen renderer for screenshots). Both feed the same Input and
// draw through the same Renderer interface, so a frame is the same in either.
#pragma once

#include <memory>
#include <string>

namespace pellora {

class Input;
class Renderer;

class Backend {
public:
    virtual ~Backend() = default;
    // Reads pending events into `input`; false when the user closed the window.
    virtual bool pollEvents(Input& input) = 0;
    // nullptr when nothing is drawn (plain headless runs).
    virtual Renderer* renderer() = 0;
    virtual void present() = 0;
    // Seconds of a monotonic clock.
    virtual double clock() = 0;
    virtual bool openURL(const std::string& url) = 0;
    // Text input with the platform's IME (Korean composition), for text fields.
    virtual void startTextInput() {}
    virtual void stopTextInput() {}
    virtual bool headless() const = 0;
};

struct WindowOptions {
    int width = 540;
    int height = 1110;
    std::string title = "Pellora";
};

// The SDL window backend; nullptr (and a log line) when no display can be opened.
std::unique_ptr<Backend> makeSdlBackend(const WindowOptions& options);
// The headless backend. With a size, frames are drawn offscreen at that size for screenshots.
std::unique_ptr<Backend> makeHeadlessBackend(int offscreenWidth = 0, int offscreenHeight = 0);

} // namespace pellora
