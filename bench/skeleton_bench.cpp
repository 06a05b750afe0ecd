// The cost of 50 rigs animating: the sample rig walking, each rig at its own phase, stepped through
// whole engine frames (state, pose, world transforms and events), and the same rigs turned into
// sprite draws (the geometry the renderer is handed, without rasterising).
#include "platform/Backend.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Renderer.h"
#include "platform/Scene.h"
#include "platform/skeleton/SkeletonAnimation.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace pellora {
namespace {

constexpr int kRigs = 50;

// Counts the draws; the geometry is what is measured, not a rasteriser.
class CountingRenderer : public Renderer {
public:
    std::size_t draws = 0;
    void beginFrame(Color) override {}
    void drawSprite(const Sprite&, const SpriteDraw& d) override { draws += d.dst.w > 0 ? 1 : 0; }
    void drawSpriteRegion(const Sprite&, const SpriteRegionDraw& d) override { draws += d.dst.w > 0 ? 1 : 0; }
    void fillRect(const Rect&, Color) override {}
    void setClipRect(const Rect*) override {}
    void drawText(std::string_view, Vector2, const TextStyle&) override {}
    Vector2 measureText(std::string_view, const TextStyle&) override { return {}; }
    void endFrame() override {}
    bool saveScreenshot(const std::string&) override { return false; }
    Vector2 outputSize() const override { return {kReferenceWidth, kReferenceHeight}; }
};

struct Crowd {
    Engine engine{makeHeadlessBackend(), EngineOptions{1.0 / 60}};
    std::vector<SkeletonAnimation*> rigs;
    Crowd() {
        engine.scenes().registerScene(0, "Bench", [](Scene&) {});
        engine.scenes().LoadScene(0);
        engine.step();
        for (int i = 0; i < kRigs; ++i) {
            GameObject* o = GameObject::Create("rig");
            o->transform().setPosition({static_cast<float>(i % 10) - 5, static_cast<float>(i / 10) - 2});
            o->transform().setLocalScale({i % 2 ? -0.5f : 0.5f, 0.5f, 1});
            auto* rig = o->AddComponent<SkeletonAnimation>();
            rig->Load("sample");
            rig->SetAnimation(0, i % 3 ? "walk" : "attack", true)->timeScale =
                0.8f + 0.01f * static_cast<float>(i);
            rigs.push_back(rig);
        }
        engine.step();
    }
};

void BM_Rigs50_Frame(benchmark::State& state) {
    Crowd crowd;
    for (auto _ : state)
        crowd.engine.step();
    state.counters["rigs"] = kRigs;
}
BENCHMARK(BM_Rigs50_Frame)->Unit(benchmark::kMicrosecond);

void BM_Rigs50_Draw(benchmark::State& state) {
    Crowd crowd;
    CountingRenderer renderer;
    DrawContext context{renderer, nullptr};
    for (auto _ : state)
        for (SkeletonAnimation* rig : crowd.rigs)
            rig->draw(context);
    benchmark::DoNotOptimize(renderer.draws);
    state.counters["sprites"] =
        benchmark::Counter(static_cast<double>(renderer.draws) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_Rigs50_Draw)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace pellora

BENCHMARK_MAIN();
