// Tweens: end values and timing with each ease, delays, unscaled time, kills by target and by
// hiding, jumps, shakes, fades and sequences.
#include "platform/Backend.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/SpriteRenderer.h"
#include "platform/Time.h"
#include "platform/tween/TweenSystem.h"
#include "platform/tween/Tweens.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace pellora;

namespace {

// Has to match the step given to the engine below, as expected values are worked out from frame
// counts: 0.5 s is 30 frames.
constexpr float kFrame = 1.f / 60;

// The time scale is static state that outlives the engine, so it is put back to 1 both before and
// after a test; otherwise a test that leaves it at 0 or 2 would change the timing of the next one.
struct TweenFixture : ::testing::Test {
    Engine engine{makeHeadlessBackend(), EngineOptions{1.0 / 60}};
    void SetUp() override {
        engine.scenes().registerScene(0, "Base", nullptr);
        engine.scenes().LoadScene(0);
        Time::setTimeScale(1);
    }
    void TearDown() override { Time::setTimeScale(1); }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.step();
    }
};

TEST(Ease, EveryCurveStartsAtZeroEndsAtOneAndHasItsShape) {
    const Ease all[] = {Ease::linear,    Ease::inSine,     Ease::outSine,   Ease::inOutSine,
                        Ease::inQuad,    Ease::outQuad,    Ease::inOutQuad, Ease::inCubic,
                        Ease::outCubic,  Ease::inOutCubic, Ease::inCirc,    Ease::outCirc,
                        Ease::inOutCirc, Ease::inBack,     Ease::outBack,   Ease::inOutBack};
    for (Ease e : all) {
        EXPECT_EQ(evaluateEase(e, 0), 0.f);
        EXPECT_EQ(evaluateEase(e, 1), 1.f);
        EXPECT_EQ(evaluateEase(e, 2), 1.f); // clamped
    }
    struct Point {
        Ease ease;
        float t, value;
    };
    // Worked values of the formulas: in-cubic at 0.5 is 0.5³ = 0.125, and out-quad is 1 - 0.5² =
    // 0.75. Out-back uses t - 1, here -0.3, whose cube is -0.027 and square 0.09, giving about
    // 1.08; in-back at 0.2 gives about -0.046.
    const Point points[] = {
        {Ease::linear, 0.3f, 0.3f},
        {Ease::inCubic, 0.5f, 0.125f},
        {Ease::inCirc, 0.5f, 1 - std::sqrt(0.75f)},
        {Ease::outQuad, 0.5f, 0.75f},
        {Ease::inBack, 0.2f, 0.2f * 0.2f * (2.70158f * 0.2f - 1.70158f)}, // pulls back below 0
        {Ease::outBack, 0.7f, 1 + 2.70158f * -0.027f + 1.70158f * 0.09f}, // overshoots past 1
    };
    for (const Point& p : points)
        EXPECT_NEAR(evaluateEase(p.ease, p.t), p.value, 1e-5f) << p.t;
    EXPECT_LT(evaluateEase(Ease::inBack, 0.2f), 0);
    EXPECT_GT(evaluateEase(Ease::outBack, 0.7f), 1);
}

TEST_F(TweenFixture, ValueFollowsItsEaseFrameByFrameAndLandsExactlyOnTheEndOnTime) {
    for (Ease e : {Ease::linear, Ease::outBack, Ease::inBack, Ease::inCubic, Ease::inCirc}) {
        float value = 2;
        int completions = 0;
        // The lambdas refer to locals of this loop body, so the tween has to be over before the
        // iteration ends. Going from 2 to 12 in 0.5 s, the linear ease reads 7 at frame 15.
        Tween t = Tweens::To([&] { return value; }, [&](float v) { value = v; }, 12, 0.5f, nullptr)
                      .SetEase(e)
                      .OnComplete([&] { ++completions; });
        for (int frame = 1; frame < 30; ++frame) {
            engine.step();
            ASSERT_TRUE(t.IsActive()) << frame;
            EXPECT_NEAR(value, 2 + 10 * evaluateEase(e, frame * kFrame / 0.5f), 1e-3f) << frame;
        }
        engine.step(); // frame 30: 0.5 s
        EXPECT_FALSE(t.IsActive());
        EXPECT_TRUE(t.IsComplete());
        // Compared exactly, unlike the frames before it: summed 1/60 steps carry rounding, which
        // must not show in the final value.
        EXPECT_EQ(value, 12.f);
        EXPECT_EQ(completions, 1);
        // Two more frames show that completion is reported once and not again on later steps.
        frames(2);
        EXPECT_EQ(completions, 1);
    }
}

TEST_F(TweenFixture, DelayHoldsTheStartAndTheStartValueIsReadWhenItEnds) {
    GameObject* o = GameObject::Create("o");
    // The delay takes 15 frames and the move 30 more. Since the start is read when the delay ends,
    // half way is 4 + 6 × 0.5 = 7; a start read at creation would give 5.
    Tween t = Tweens::Move(o->transform(), {10, 0, 0}, 0.5f).SetEase(Ease::linear).SetDelay(0.25f);
    frames(10);
    o->transform().setPosition({4, 0, 0}); // moved by the game while the tween waits
    frames(5);                             // 0.25 s: the delay is over, nothing played yet
    EXPECT_EQ(o->transform().position().x, 4.f);
    frames(15);
    EXPECT_NEAR(o->transform().position().x, 7, 1e-3f); // half way from where it was
    frames(15);
    EXPECT_EQ(o->transform().position(), Vector3(10, 0, 0));
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenFixture, UnscaledTweensRunWhileTheTimeScaleIsZeroAndScaledOnesWait) {
    GameObject* o = GameObject::Create("o");
    Tween scaled = Tweens::Scale(o->transform(), 3, 0.5f);
    float opacity = 0;
    Tween unscaled =
        Tweens::To([&] { return opacity; }, [&](float v) { opacity = v; }, 1, 0.5f, o).SetUnscaled();
    Time::setTimeScale(0);
    // Thirty frames of real time fill the unscaled 0.5 s, while the scaled tween gains nothing and
    // stays alive at its start.
    frames(30);
    EXPECT_EQ(opacity, 1.f);
    EXPECT_FALSE(unscaled.IsActive());
    EXPECT_EQ(o->transform().localScale(), Vector3(1, 1, 1));
    EXPECT_TRUE(scaled.IsActive());
    Time::setTimeScale(2);
    // At time scale 2 a frame counts for 2/60 s, so 15 frames play the whole 0.5 s.
    frames(15);
    EXPECT_EQ(o->transform().localScale(), Vector3(3, 3, 3));
}

TEST_F(TweenFixture, HidingOrDestroyingTheTargetKillsItsTweensWithoutCompletion) {
    struct Case {
        const char* name;
        void (*end)(GameObject&);
    };
    const Case cases[] = {
        {"hidden", [](GameObject& o) { o.SetActive(false); }},
        {"parent hidden", [](GameObject& o) { o.transform().parent()->gameObject().SetActive(false); }},
        {"destroyed", [](GameObject& o) { GameObject::Destroy(&o); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* parent = GameObject::Create("parent");
        GameObject* o = GameObject::Create("o", parent);
        auto* sprite = o->AddComponent<SpriteRenderer>();
        bool completed = false;
        Tween move = Tweens::MoveLocal(o->transform(), {5, 0, 0}, 1).OnComplete([&] { completed = true; });
        Tween fade = Tweens::Fade(*sprite, 0, 1);
        frames(10);
        // Read before the target is ended, because a destroyed object can't be asked for it later.
        const Vector3 at = o->transform().localPosition();
        c.end(*o);
        // Checked with no step in between: the tweens must be dead as soon as the target is hidden
        // or destroyed.
        EXPECT_FALSE(move.IsActive());
        EXPECT_FALSE(fade.IsActive());
        // The tweens had 50 frames left, so one that survived would have completed within these
        // 70.
        frames(70); // a destroyed object is freed meanwhile: nothing may touch it
        EXPECT_FALSE(completed);
        // The destroyed object is freed by now: only the hidden ones may be looked at again.
        if (std::string(c.name) != "destroyed") {
            // Both are shown again because the cases hide either the object or its parent.
            o->SetActive(true);
            parent->SetActive(true);
            frames(5);
            EXPECT_EQ(o->transform().localPosition(), at); // not resumed
        }
        GameObject::Destroy(parent);
        frames(1);
    }
}

TEST_F(TweenFixture, ATweenMadeOnAHiddenTargetIsKilledAtTheNextStep) {
    GameObject* o = GameObject::Create("o");
    o->SetActive(false);
    Tween t = Tweens::Move(o->transform(), {1, 0, 0}, 0.2f);
    // Creation on a hidden target is allowed; the step then drops the tween before it writes a
    // position.
    engine.step();
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(o->transform().position(), Vector3(0, 0, 0));
}

TEST_F(TweenFixture, KillByTargetStopsOnlyThatTargetsTweensAndCompleteJumpsToTheEnd) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    int calls = 0;
    Tween ta = Tweens::Move(a->transform(), {1, 0, 0}, 1).OnComplete([&] { ++calls; });
    Tween tb = Tweens::Move(b->transform(), {1, 0, 0}, 1);
    frames(3);
    // Kill answers how many tweens it stopped. Without the second argument the target stays where
    // it is and the completion callback isn't called.
    EXPECT_EQ(Tweens::Kill(a->transform()), 1);
    EXPECT_FALSE(ta.IsActive());
    EXPECT_TRUE(tb.IsActive());
    EXPECT_EQ(calls, 0);
    Tween tc = Tweens::Scale(a->transform(), 2, 1).OnComplete([&] { ++calls; });
    // Given the object instead of its transform, Kill still finds the scale tween made on that
    // transform. With true it sets the end value and runs the callback before returning, with no
    // step needed.
    EXPECT_EQ(Tweens::Kill(*a, true), 1);
    EXPECT_EQ(a->transform().localScale(), Vector3(2, 2, 2));
    EXPECT_EQ(calls, 1);
    // What remains is the move on b.
    EXPECT_EQ(engine.system<TweenSystem>()->activeCount(), 1u);
}

TEST_F(TweenFixture, JumpHopsOnTheWayAndLandsOnTheEnd) {
    struct Case {
        int jumps;
        float power;
        float midHeight; // above the straight line at half time
    };
    // At half time the straight line from y 1 to y 0 is at 0.5. A single jump is at its top there,
    // so y is 0.8, while two or four jumps are between hops and touch the line.
    for (const Case& c : {Case{1, 0.3f, 0.3f}, Case{2, 0.5f, 0.f}, Case{4, 1.f, 0.f}}) {
        GameObject* o = GameObject::Create("o");
        o->transform().setPosition({0, 1, 0});
        Tween t = Tweens::Jump(o->transform(), {3, 0, 0}, c.power, c.jumps, 0.5f).SetEase(Ease::linear);
        frames(15);
        EXPECT_NEAR(o->transform().position().x, 1.5f, 1e-3f);
        EXPECT_NEAR(o->transform().position().y, 0.5f + c.midHeight, 1e-3f) << c.jumps;
        frames(15);
        EXPECT_EQ(o->transform().position(), Vector3(3, 0, 0));
        GameObject::Destroy(o);
    }
    // The first quarter of a single jump is already above the line.
    GameObject* o = GameObject::Create("o");
    Tweens::Jump(o->transform(), {1, 0, 0}, 0.2f, 1, 1).SetEase(Ease::linear);
    frames(15);
    // A hop's height is power × 4p(1 - p), so a quarter of the way along it is 0.2 × 4 × 0.25 ×
    // 0.75 = 0.15.
    EXPECT_NEAR(o->transform().position().y, 0.2f * 4 * 0.25f * 0.75f, 1e-3f);
}

TEST_F(TweenFixture, ShakeStaysWithinItsStrengthFadesAndAddsToOtherMotion) {
    GameObject* camera = GameObject::Create("camera");
    Tween t = Tweens::ShakePosition(camera->transform(), 0.5f, 0.5f, 50, 90, true);
    float earlyMax = 0, lateMax = 0;
    Vector3 follow{0, 0, 0}; // the camera also follows a moving player
    for (int frame = 1; frame <= 30; ++frame) {
        // This is where the camera would be without the shake, so the distance to it is the
        // shake's offset alone. A shake that wrote absolute positions would undo the translation,
        // and the camera would end 0.3 too low.
        follow.y += 0.01f;
        camera->transform().translate({0, 0.01f, 0});
        engine.step();
        const float off = Vector3::distance(camera->transform().position(), follow);
        EXPECT_LE(off, 0.5f + 1e-4f);
        if (frame <= 10) earlyMax = std::max(earlyMax, off);
        if (frame >= 20) lateMax = std::max(lateMax, off);
    }
    EXPECT_GT(earlyMax, 0.1f);
    EXPECT_LT(lateMax, earlyMax);
    EXPECT_FALSE(t.IsActive());
    // The last offset must be taken back in full, or repeated shakes would make the camera drift.
    EXPECT_NEAR(camera->transform().position().x, follow.x, 1e-5f);
    EXPECT_NEAR(camera->transform().position().y, follow.y, 1e-5f);

    GameObject* boss = GameObject::Create("boss");
    Tweens::ShakeRotation(boss->transform(), 0.3f, 20, 20, 90, false);
    float widest = 0;
    // Eighteen frames are the whole 0.3 s, so the angle has to be back at 0 after the loop.
    for (int frame = 0; frame < 18; ++frame) {
        engine.step();
        widest = std::max(widest, std::abs(boss->transform().rotation()));
        EXPECT_LE(std::abs(boss->transform().rotation()), 20 + 1e-3f);
    }
    EXPECT_GT(widest, 5);
    EXPECT_NEAR(boss->transform().rotation(), 0, 1e-4f);
}

TEST_F(TweenFixture, FadeAndTintChangeTheSpriteColour) {
    GameObject* o = GameObject::Create("o");
    auto* sprite = o->AddComponent<SpriteRenderer>();
    sprite->color = Color(1, 0, 0, 1);
    Tweens::Fade(*sprite, 0.25f, 0.2f);
    frames(12);
    EXPECT_EQ(sprite->color, Color(1, 0, 0, 0.25f));
    Tweens::Tint(*sprite, Color(0, 0, 1, 1), 0.2f).SetEase(Ease::linear);
    frames(6);
    // Tint moves alpha along with the colour: half way, red is 0.5 and alpha is 0.25 + 0.75 × 0.5
    // = 0.625. Fade above left red alone.
    EXPECT_NEAR(sprite->color.r, 0.5f, 1e-3f);
    EXPECT_NEAR(sprite->color.a, 0.625f, 1e-3f);
    frames(6);
    EXPECT_EQ(sprite->color, Color(0, 0, 1, 1));
}

TEST_F(TweenFixture, SequencePlaysItsPartsInOrderEachFromWhereTheLastEnded) {
    // A currency icon: a jump to a scatter point, a scale, a move home, the whole eased in-cubic.
    GameObject* icon = GameObject::Create("icon");
    icon->transform().setLocalScale({0.2f, 0.2f, 1});
    std::vector<std::string> order;
    Sequence s = Tweens::NewSequence();
    s.Append(Tweens::Jump(icon->transform(), {2, 2, 0}, 3, 1, 0.1f))
        .Append(Tweens::Scale(icon->transform(), 1, 0.5f).OnComplete([&] { order.push_back("scaled"); }))
        .AppendCallback([&] { order.push_back("callback"); })
        .Append(Tweens::Move(icon->transform(), {-1, 5, 0}, 1).SetEase(Ease::linear))
        .Join(Tweens::RotateLocal(icon->transform(), 90, 0.5f));
    s.SetEase(Ease::inCubic).OnComplete([&] { order.push_back("done"); });
    // The jump, scale and move add up to 0.1 + 0.5 + 1. The joined rotation runs beside the move
    // and is shorter, so it adds nothing.
    EXPECT_FLOAT_EQ(s.Duration(), 1.6f);
    // In-cubic time: the jump (first 0.1 s of the timeline) ends when t³ × 1.6 = 0.1.
    const int jumpEnd = static_cast<int>(std::ceil(std::cbrt(0.1 / 1.6) * 1.6 * 60));
    frames(jumpEnd);
    EXPECT_EQ(icon->transform().position(), Vector3(2, 2, 0));
    // The move starts where the jump put the icon: half way through its time it is half way.
    const int moveMid = static_cast<int>(std::lround(std::cbrt(1.1 / 1.6) * 1.6 * 60));
    frames(moveMid - jumpEnd);
    // The move begins at 0.6 s of the timeline and lasts 1 s, so subtracting 0.6 gives its
    // progress. Rounding put moveMid at frame 85, where that is about 0.51 and x about 0.47.
    const float moveT = std::pow(moveMid / 60.f / 1.6f, 3.f) * 1.6f - 0.6f;
    EXPECT_NEAR(icon->transform().position().x, 2 + (-3) * moveT, 0.02f);
    EXPECT_EQ(icon->transform().localScale(), Vector3(1, 1, 1));
    EXPECT_EQ(order, (std::vector<std::string>{"scaled", "callback"}));
    // Runs up to frame 95, one short of the end, to show that the sequence doesn't finish early.
    frames(96 - moveMid - 1);
    EXPECT_TRUE(s.IsActive());
    frames(1);
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(icon->transform().position(), Vector3(-1, 5, 0));
    EXPECT_EQ(icon->transform().localRotation(), 90.f);
    EXPECT_EQ(order, (std::vector<std::string>{"scaled", "callback", "done"}));
}

TEST_F(TweenFixture, HidingOnePartsTargetKillsTheWholeSequence) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    bool done = false;
    Sequence s = Tweens::NewSequence();
    s.Append(Tweens::Move(a->transform(), {1, 0, 0}, 0.2f))
        .AppendInterval(0.1f)
        .Append(Tweens::Move(b->transform(), {1, 0, 0}, 0.2f));
    s.OnComplete([&] { done = true; });
    frames(3);
    // Three frames in, the first move is still playing and b's own move is not due until 0.3 s.
    // Hiding b must end the sequence anyway, leaving a short of its goal.
    b->SetActive(false);
    EXPECT_FALSE(s.IsActive());
    frames(40);
    EXPECT_FALSE(done);
    EXPECT_LT(a->transform().position().x, 1.f);
}

TEST_F(TweenFixture, CallbacksMayStartKillAndHideWhileTweensAreStepped) {
    GameObject* o = GameObject::Create("o");
    Tween second;
    // The callback runs in the middle of a step, so the system must bear tweens being added and
    // killed while it goes through them. Both moves share the target, so hiding it ends the new
    // one at once and x stays at 1 instead of heading for 2.
    Tween first = Tweens::MoveLocal(o->transform(), {1, 0, 0}, 0.1f).OnComplete([&] {
        // The usual window close: hide at the end, and a follow-up started from the callback.
        second = Tweens::MoveLocal(o->transform(), {2, 0, 0}, 0.1f);
        o->SetActive(false);
    });
    frames(6);
    EXPECT_FALSE(first.IsActive());
    EXPECT_FALSE(second.IsActive()); // its target was hidden before it ever ran
    EXPECT_EQ(o->transform().localPosition(), Vector3(1, 0, 0));
}

} // namespace
