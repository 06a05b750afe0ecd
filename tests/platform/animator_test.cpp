// Animators: triggers start their clip from the beginning, one-shot clips end with their event
// delivered once (to the callback and to listener behaviours), speed 0 pauses, tracks sample
// linearly, a trigger set while hidden plays when shown, and a finished clip can hand over.
#include "platform/Backend.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/SpriteRenderer.h"
#include "platform/anim/Animator.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace pellora {
namespace {

using testing::ElementsAre;

// A pooled one-shot effect as the effects manager uses it: hides itself on "endOfAnimation".
struct Effect : Behaviour, AnimationEventListener {
    std::vector<std::string> heard;
    // The name arrives as a view, so it is copied into a string that outlasts the call. Hiding the
    // object happens inside the event's delivery, so the animator has to cope with its own object
    // being switched off in the middle of a frame.
    void OnAnimationEvent(std::string_view name) override {
        heard.emplace_back(name);
        if (name == "endOfAnimation") gameObject().SetActive(false);
    }
};

class AnimatorTest : public testing::Test {
protected:
    void SetUp() override {
        engine.scenes().registerScene(0, "Test", [](Scene&) {});
        engine.scenes().LoadScene(0);
        engine.step();
        object = GameObject::Create("effect");
        sprite = object->AddComponent<SpriteRenderer>();
        animator = object->AddComponent<Animator>();
        effect = object->AddComponent<Effect>();
        // 0.5 s: fades 1 -> 0, moves up one unit, ends with "endOfAnimation".
        AnimationClip explosion;
        // The clip sets neither a trigger nor a length. The tests therefore fire it by its name,
        // and its end comes from the last keys and event at 0.5 s, which is four frames.
        explosion.name = "explosion";
        explosion.opacityKey(0, 1).opacityKey(0.5f, 0).positionKey(0, {0, 0}).positionKey(0.5f, {0, 1});
        explosion.event(0.25f, "peak").event(0.5f, "endOfAnimation");
        animator->addClip(explosion);
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i)
            engine.step();
    }
    // Frames of 0.125 s, exact in binary.
    Engine engine{makeHeadlessBackend(), EngineOptions{0.125}};
    // Plain pointers filled in by SetUp; the fixture does not delete them.
    GameObject* object = nullptr;
    SpriteRenderer* sprite = nullptr;
    Animator* animator = nullptr;
    Effect* effect = nullptr;
};

TEST_F(AnimatorTest, AOneShotEffectEndsWithItsEventOnceAndIsFiredAgainWhenReused) {
    std::vector<std::string> callback;
    animator->onEvent = [&](std::string_view e) { callback.emplace_back(e); };
    animator->SetTrigger("explosion");
    // Three frames reach 0.375 s, past "peak" at 0.25 s and short of the end. The fourth lands
    // exactly on 0.5 s, so the last event is due in that very frame.
    steps(3);
    EXPECT_THAT(effect->heard, ElementsAre("peak"));
    EXPECT_TRUE(object->activeSelf());
    steps(1);
    EXPECT_THAT(effect->heard, ElementsAre("peak", "endOfAnimation"));
    EXPECT_THAT(callback, ElementsAre("peak", "endOfAnimation"));
    EXPECT_FALSE(object->activeSelf());
    // Another full clip length passes while the object is hidden, which would show a second
    // delivery of either event.
    steps(4);
    EXPECT_EQ(effect->heard.size(), 2u);

    // The pool shows it again and fires the trigger: it starts from time 0 with the first pose.
    object->SetActive(true);
    animator->SetTrigger("explosion");
    // Checked before any step: the trigger itself must apply the first pose, or the object would
    // reappear transparent and one unit up, as the last run left it.
    EXPECT_FLOAT_EQ(sprite->color.a, 1);
    EXPECT_EQ(object->transform().localPosition(), Vector3(0, 0));
    steps(4);
    EXPECT_THAT(effect->heard, ElementsAre("peak", "endOfAnimation", "peak", "endOfAnimation"));
}

TEST_F(AnimatorTest, ATriggerRestartsTheClipItIsAlreadyPlaying) {
    animator->SetTrigger("explosion");
    steps(3);
    // The clip stands at 0.375 s with "peak" already heard. Back at 0, three more frames reach
    // 0.375 s again, giving a second "peak" and no end; without the restart the clip would have
    // ended instead.
    animator->SetTrigger("explosion");
    EXPECT_FLOAT_EQ(animator->clipTime(), 0);
    steps(3);
    EXPECT_THAT(effect->heard, ElementsAre("peak", "peak"));
}

TEST_F(AnimatorTest, SpeedZeroHoldsThePoseAndFiresNothingUntilResumed) {
    animator->SetTrigger("explosion");
    steps(1);
    animator->setSpeed(0);
    // Ten frames are 1.25 s, more than twice the clip, yet the time stays at the one frame played.
    // After resuming, three frames complete the 0.5 s and both events arrive.
    steps(10);
    EXPECT_FLOAT_EQ(animator->clipTime(), 0.125f);
    EXPECT_TRUE(effect->heard.empty());
    animator->setSpeed(1);
    steps(3);
    EXPECT_THAT(effect->heard, ElementsAre("peak", "endOfAnimation"));
}

TEST_F(AnimatorTest, TracksInterpolateLinearlyAndFramesStep) {
    AnimationClip c;
    c.name = "pulse";
    c.loop = true;
    Sprite a = std::make_shared<SpriteData>(SpriteData{"a", "x/a", "", 10, 10, {}});
    Sprite b = std::make_shared<SpriteData>(SpriteData{"b", "x/b", "", 10, 10, {}});
    // The length is set because the last sprite frame starts at 0.25 s; sprite b is then held
    // until the loop ends at 0.5 s.
    c.frame(0, a).frame(0.25f, b).length = 0.5f;
    c.scaleKey(0, {1, 1, 1}).scaleKey(0.5f, {2, 3, 1});
    c.colorKey(0, Color(1, 0, 0, 1)).colorKey(0.5f, Color(0, 0, 1, 1));
    animator->addClip(c);
    struct At {
        int frames;
        Sprite sprite;
        float scaleX, red;
    };
    animator->Play("pulse");
    int done = 0;
    // Frame 1 is 0.125 s, a quarter of the way: scale 1 + 0.25 and red 1 - 0.25, while the sprite
    // stays a until 0.25 s. Frame 5 is 0.625 s, which wraps to 0.125 s and must match frame 1.
    for (const At& at : {At{0, a, 1, 1}, At{1, a, 1.25f, 0.75f}, At{2, b, 1.5f, 0.5f}, At{3, b, 1.75f, 0.25f},
                         At{5, a, 1.25f, 0.75f}}) {
        // The table counts frames from Play, so just the difference from the previous row is
        // stepped.
        steps(at.frames - done);
        done = at.frames;
        EXPECT_EQ(sprite->sprite, at.sprite) << at.frames;
        EXPECT_FLOAT_EQ(object->transform().localScale().x, at.scaleX) << at.frames;
        EXPECT_FLOAT_EQ(sprite->color.r, at.red) << at.frames;
    }
}

TEST_F(AnimatorTest, ATriggerSetWhileHiddenPlaysWhenShown) {
    object->SetActive(false);
    animator->SetTrigger("explosion");
    steps(2);
    EXPECT_EQ(animator->currentClip(), nullptr);
    object->SetActive(true);
    // The waiting trigger starts its clip during SetActive, before a step. The hidden frames do
    // not count, so two more frames reach "peak" at 0.25 s.
    ASSERT_NE(animator->currentClip(), nullptr);
    EXPECT_EQ(animator->currentClip()->name, "explosion");
    steps(2);
    EXPECT_THAT(effect->heard, ElementsAre("peak"));
}

TEST_F(AnimatorTest, AFinishedClipHandsOverToItsNextClipAndShowingStartsTheDefault) {
    AnimationClip idle;
    idle.name = "idle";
    idle.loop = true;
    idle.length = 1;
    animator->addClip(idle);
    AnimationClip end;
    end.name = "fade";
    // Here the trigger differs from the clip's name: firing "end" plays "fade".
    end.trigger = "end";
    end.next = "idle";
    end.opacityKey(0, 1).opacityKey(0.25f, 0);
    animator->addClip(end);
    animator->setDefaultClip("idle");
    // Setting the default while nothing plays starts it at once, without a step.
    EXPECT_EQ(animator->currentClip()->name, "idle");

    animator->SetTrigger("end");
    EXPECT_EQ(animator->currentClip()->name, "fade");
    // Two frames are the whole 0.25 s of "fade", and the hand-over happens in the frame that ends
    // it.
    steps(2);
    EXPECT_EQ(animator->currentClip()->name, "idle");

    animator->SetTrigger("end");
    // Hiding drops the half-played "fade": showing the object starts the default clip and does not
    // resume the old one.
    object->SetActive(false);
    object->SetActive(true);
    EXPECT_EQ(animator->currentClip()->name, "idle");
}

TEST_F(AnimatorTest, LoopingClipEventsFireOncePerPassAndUnknownTriggersChangeNothing) {
    AnimationClip spin;
    spin.name = "spin";
    spin.loop = true;
    spin.length = 0.5f;
    // An event at time 0 is due when the trigger starts the clip and again at every wrap.
    spin.event(0, "start");
    animator->addClip(spin);
    animator->SetTrigger("spin");
    steps(8); // 1 s: passes start at 0 and 0.5, and the third at 1.0
    EXPECT_THAT(effect->heard, ElementsAre("start", "start", "start"));
    animator->SetTrigger("nothing");
    EXPECT_EQ(animator->currentClip()->name, "spin");
}

} // namespace
} // namespace pellora
