// A text that shows a new value every frame, as the run's coin count and clock do, is laid out,
// measured and drawn without allocating once the renderer is warm: the layout is written over the
// last one, widths live in a fixed table and the renderer's text lines reuse their entries (SDL
// still makes each new raster with its own allocator, which this count does not see).
#include "HeapCount.h"

#include "platform/Backend.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include <string>

namespace pellora {

namespace {

TEST(CounterText, ANewValueEveryFrameAllocatesNothingOnceWarm) {
    Engine engine(makeHeadlessBackend(180, 370), EngineOptions{1.0 / 60});
    ASSERT_NE(engine.renderer(), nullptr);
    engine.scenes().registerScene(0, "Base", nullptr);
    engine.scenes().LoadScene(0);
    GameObject* root = GameObject::Create("canvas");
    root->AddComponent<Canvas>();
    GameObject* label = CreateUiObject("coins", root);
    auto* text = label->AddComponent<Text>();
    rectOf(*label).setSize({600, 200});
    // More values than the renderer keeps lines, so the last frames reuse entries of old lines.
    constexpr int warm = 400, counted = 120;
    long allocations = 0;
    for (int i = 0; i < warm + counted; ++i) {
        // Built before the count: the caller's string is the caller's business.
        std::string value = std::to_string(100000 + i);
        const HeapCount count;
        text->setText(std::move(value));
        engine.step();
        if (i >= warm) allocations += count.allocations();
    }
    EXPECT_EQ(text->layout().lines.size(), 1u);
    EXPECT_EQ(allocations, 0);
}

} // namespace

} // namespace pellora
