// The SDL window backend: a resizable portrait window, mouse and touch as touches, the keyboard,
// text input with the IME, and an accelerated renderer where there is one (software otherwise).
#include "Backend.h"
#include "Input.h"
#include "Log.h"
#include "SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <optional>

namespace pellora {

namespace {

std::optional<Key> mapKey(SDL_Scancode code) {
    switch (code) {
    case SDL_SCANCODE_LEFT:
        return Key::Left;
    case SDL_SCANCODE_RIGHT:
        return Key::Right;
    case SDL_SCANCODE_UP:
        return Key::Up;
    case SDL_SCANCODE_DOWN:
        return Key::Down;
    case SDL_SCANCODE_W:
        return Key::W;
    case SDL_SCANCODE_A:
        return Key::A;
    case SDL_SCANCODE_S:
        return Key::S;
    case SDL_SCANCODE_D:
        return Key::D;
    case SDL_SCANCODE_ESCAPE:
        return Key::Escape;
    case SDL_SCANCODE_SPACE:
        return Key::Space;
    case SDL_SCANCODE_RETURN:
        return Key::Return;
    case SDL_SCANCODE_BACKSPACE:
        return Key::Backspace;
    case SDL_SCANCODE_1:
    case SDL_SCANCODE_KP_1:
        return Key::Num1;
    case SDL_SCANCODE_2:
    case SDL_SCANCODE_KP_2:
        return Key::Num2;
    case SDL_SCANCODE_3:
    case SDL_SCANCODE_KP_3:
        return Key::Num3;
    default:
        return std::nullopt;
    }
}

class SdlBackend : public Backend {
public:
    SdlBackend(SDL_Window* window, std::unique_ptr<SdlRenderer> renderer)
        : window_(window), renderer_(std::move(renderer)) {}
    ~SdlBackend() override {
        renderer_.reset();
        SDL_DestroyWindow(window_);
    }

    bool pollEvents(Input& input) override {
        SDL_Event e;
        bool open = true;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
            case SDL_QUIT:
                open = false;
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    input.touchDown(
                        0, toReference(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID && (e.motion.state & SDL_BUTTON_LMASK))
                    input.touchMove(
                        0, toReference(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    input.touchUp(
                        0, toReference(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                int w = 0, h = 0;
                SDL_GetWindowSize(window_, &w, &h);
                Vector2 p = toReference(e.tfinger.x * w, e.tfinger.y * h);
                int id = 1 + static_cast<int>(e.tfinger.fingerId & 0xffff);
                if (e.type == SDL_FINGERDOWN)
                    input.touchDown(id, p);
                else if (e.type == SDL_FINGERMOTION)
                    input.touchMove(id, p);
                else
                    input.touchUp(id, p);
                break;
            }
            case SDL_KEYDOWN:
                if (auto k = mapKey(e.key.keysym.scancode); k && !e.key.repeat) input.keyDown(*k);
                break;
            case SDL_KEYUP:
                if (auto k = mapKey(e.key.keysym.scancode)) input.keyUp(*k);
                break;
            case SDL_TEXTINPUT:
                input.addText(e.text.text);
                input.setComposition({});
                break;
            case SDL_TEXTEDITING:
                input.setComposition(e.edit.text);
                break;
            default:
                break;
            }
        }
        return open;
    }

    Renderer* renderer() override { return renderer_.get(); }
    void present() override {
        SDL_RenderPresent(renderer_ ? nativeRenderer() : nullptr);
        pace();
    }
    double clock() override {
        return static_cast<double>(SDL_GetPerformanceCounter()) /
               static_cast<double>(SDL_GetPerformanceFrequency());
    }
    bool openURL(const std::string& url) override { return SDL_OpenURL(url.c_str()) == 0; }
    void startTextInput() override { SDL_StartTextInput(); }
    void stopTextInput() override { SDL_StopTextInput(); }
    bool headless() const override { return false; }

private:
    SDL_Renderer* nativeRenderer() const { return SDL_GetRenderer(window_); }

    // Holds the loop to the display's rate. Where vsync is honoured, presenting already waited for
    // the display and there is nothing left to wait; where it is not (the software renderer, some
    // virtual displays and drivers) the loop would draw as fast as it can, a core busy for frames
    // nobody sees. A frame that ran late starts the schedule again from now rather than rushing
    // to catch up.
    void pace() {
        SDL_DisplayMode mode{};
        const int rate =
            SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
        // A hair shorter than the display's frame, so a display a little faster than its rounded
        // rate never finds the loop asleep at its vblank.
        const double interval = 0.99 / rate;
        const double now = clock();
        if (nextFrame_ == 0 || now - nextFrame_ > interval) nextFrame_ = now;
        nextFrame_ += interval;
        // Waits under a millisecond are left to the next present: a sleep that short overshoots.
        const double wait = nextFrame_ - now;
        if (wait >= 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000));
    }
    // Window points to reference pixels, through the letterbox.
    Vector2 toReference(float x, float y) const {
        int ww = 0, wh = 0, ow = 0, oh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        SDL_GetRendererOutputSize(nativeRenderer(), &ow, &oh);
        float px = ww > 0 ? static_cast<float>(ow) / ww : 1, py = wh > 0 ? static_cast<float>(oh) / wh : 1;
        float scale = std::min(ow / kReferenceWidth, oh / kReferenceHeight);
        float ox = (ow - kReferenceWidth * scale) / 2, oy = (oh - kReferenceHeight * scale) / 2;
        return {(x * px - ox) / scale, (y * py - oy) / scale};
    }

    SDL_Window* window_;
    std::unique_ptr<SdlRenderer> renderer_;
    double nextFrame_ = 0; // clock() time the next frame is due, 0 before the first
};

} // namespace

std::unique_ptr<Backend> makeSdlBackend(const WindowOptions& options) {
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // The software renderer draws into the window's own surface; SDL would otherwise show that
    // surface through an accelerated renderer of its own (on a machine without a GPU, a second
    // software rasteriser: on Xvfb two thirds of the idle logo's CPU). The accelerated renderer
    // draws without a window surface and does not read this.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::error("cannot open a window: {}", SDL_GetError());
        return nullptr;
    }
    SDL_Window* window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                         options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        Log::error("cannot open a window: {}", SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) {
        Log::info("no accelerated renderer ({}); drawing in software", SDL_GetError());
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer) {
        Log::error("cannot make a renderer: {}", SDL_GetError());
        SDL_DestroyWindow(window);
        return nullptr;
    }
    SDL_StopTextInput();
    return std::make_unique<SdlBackend>(window, std::make_unique<SdlRenderer>(renderer, nullptr));
}

} // namespace pellora
