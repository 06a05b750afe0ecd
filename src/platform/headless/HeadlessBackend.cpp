// The headless backend: the same frame loop with no window. Input comes only from what tests and
// the simulator feed; with an offscreen size, frames are drawn into a picture for screenshots.
#include "Backend.h"
#include "Log.h"
#include "OffscreenRenderer.h"

#include <chrono>

namespace pellora {

namespace {

class HeadlessBackend : public Backend {
public:
    explicit HeadlessBackend(std::unique_ptr<Renderer> renderer) : renderer_(std::move(renderer)) {}
    bool pollEvents(Input&) override { return true; }
    Renderer* renderer() override { return renderer_.get(); }
    void present() override {}
    double clock() override {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    }
    bool openURL(const std::string& url) override {
        Log::info("headless: would open {}", url);
        return true;
    }
    bool headless() const override { return true; }

private:
    std::unique_ptr<Renderer> renderer_;
};

} // namespace

std::unique_ptr<Backend> makeHeadlessBackend(int offscreenWidth, int offscreenHeight) {
    std::unique_ptr<Renderer> renderer;
    if (offscreenWidth > 0 && offscreenHeight > 0) {
        renderer = makeOffscreenRenderer(offscreenWidth, offscreenHeight);
        if (!renderer) return nullptr;
    }
    return std::make_unique<HeadlessBackend>(std::move(renderer));
}

} // namespace pellora
