// TweenAnim: the opening when shown and the closing on Close(), faded or scaled, on unscaled time
// (the run's pause sets the time scale to 0 and windows still animate), hiding at the end of the
// closing, and hiding the object stopping whatever was running.
#include "foundation/TweenAnim.h"
#include "platform/Backend.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/tween/Ease.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"

#include <gtest/gtest.h>

using namespace pellora;

namespace {

struct TweenAnimTest : ::testing::TestWithParam<TweenAnim::AnimType> {
    Engine engine{makeHeadlessBackend(), EngineOptions{1.0 / 60}};
    GameObject* window = nullptr;
    TweenAnim* anim = nullptr;
    void SetUp() override {
        engine.scenes().registerScene(0, "Base", nullptr);
        engine.scenes().LoadScene(0);
        engine.step();
        window = CreateUiObject("window", nullptr);
        window->SetActive(false);
        anim = window->AddComponent<TweenAnim>();
        anim->AnimationType = GetParam();
        Time::setTimeScale(0); // paused game time: only unscaled animations move
    }
    void TearDown() override { Time::setTimeScale(1); }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.step();
    }
    bool fade() const { return GetParam() == TweenAnim::AnimType::Fade; }
    // The animated value: the opacity, or the scale.
    float value() const {
        return fade() ? window->GetComponent<CanvasGroup>()->alpha : window->transform().localScale().x;
    }
    // The value expected a share `t` of the way through an opening or closing.
    float opening(float t) const { return fade() ? t : evaluateEase(Ease::outBack, t); }
    float closing(float t) const { return fade() ? 1 - t : 1 - evaluateEase(Ease::inBack, t); }
};

TEST_P(TweenAnimTest, ShowingOpensOverThreeTenthsOfASecondOfRealTime) {
    window->SetActive(true);
    EXPECT_EQ(value(), 0);
    frames(9); // 0.15 s
    EXPECT_NEAR(value(), opening(0.5f), 0.04f);
    if (!fade()) {
        EXPECT_GT(value(), 1); // the ease-out-back overshoot
    }
    frames(9);
    EXPECT_NEAR(value(), 1, 1e-4);
    frames(30);
    EXPECT_NEAR(value(), 1, 1e-4);
}

TEST_P(TweenAnimTest, CloseRunsTwoTenthsOfASecondThenHides) {
    window->SetActive(true);
    frames(20);
    anim->Close();
    EXPECT_NEAR(value(), 1, 1e-4);
    frames(6); // 0.1 s
    EXPECT_NEAR(value(), closing(0.5f), 0.05f);
    if (!fade()) {
        EXPECT_GT(value(), 1); // the ease-in-back wind-up
    }
    EXPECT_TRUE(window->activeSelf());
    frames(7);
    EXPECT_FALSE(window->activeSelf());
    EXPECT_NEAR(value(), 0, 1e-4);
}

TEST_P(TweenAnimTest, WithoutCloseDisableTheClosedObjectStaysShown) {
    anim->CloseDisable = false;
    window->SetActive(true);
    frames(20);
    anim->Close();
    frames(30);
    EXPECT_TRUE(window->activeSelf());
    EXPECT_NEAR(value(), 0, 1e-4);
}

TEST_P(TweenAnimTest, HidingStopsTheRunningAnimation) {
    // Hidden halfway through the opening: the value stays where it was.
    window->SetActive(true);
    frames(6);
    window->SetActive(false);
    const float frozen = value();
    frames(30);
    EXPECT_EQ(value(), frozen);
    // Hidden halfway through a closing and shown again: the stopped closing never hides it.
    window->SetActive(true);
    frames(20);
    anim->Close();
    frames(5);
    window->SetActive(false);
    window->SetActive(true);
    frames(40);
    EXPECT_TRUE(window->activeSelf());
    EXPECT_NEAR(value(), 1, 1e-4);
}

TEST_P(TweenAnimTest, CloseOnAHiddenObjectDoesNothing) {
    anim->Close();
    frames(30);
    EXPECT_FALSE(window->activeSelf());
    window->SetActive(true); // and the next opening is a normal one
    frames(18);
    EXPECT_NEAR(value(), 1, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(FadeAndScale, TweenAnimTest,
                         ::testing::Values(TweenAnim::AnimType::Fade, TweenAnim::AnimType::Scale),
                         [](const auto& info) {
                             return info.param == TweenAnim::AnimType::Fade ? std::string("Fade")
                                                                            : std::string("Scale");
                         });

} // namespace
