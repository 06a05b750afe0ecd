// Skeleton rigs: keyframe events once per pass at their time, the no-restart rule, switching from
// an event handler, posing, skins, mirroring and tint in drawing, and the strict reader's messages.
#include "platform/Backend.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Renderer.h"
#include "platform/anim/AnimationEventListener.h"
#include "platform/skeleton/AnimationState.h"
#include "platform/skeleton/RigLibrary.h"
#include "platform/skeleton/Skeleton.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/skeleton/SkeletonJson.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace pellora {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// A rig small enough to reason about: one bone turning 0 -> 90 degrees over "swing" (1 s), with
// events at its start, middle and end, and a still "rest".
const char* kRig = R"({
  "bones": [ { "name": "root" }, { "name": "arm", "parent": "root", "x": 100 } ],
  "slots": [ { "name": "arm", "bone": "arm", "attachment": "stick" },
             { "name": "hat", "bone": "root", "attachment": "hat" } ],
  "skins": {
    "default": { "arm": { "stick": { "sprite": "rigs/sample/arm", "width": 100, "height": 20, "pivotX": 0 } },
                 "hat": { "hat": { "sprite": "rigs/sample/hat" } } },
    "red": { "hat": { "hat": { "sprite": "rigs/sample/beanie" } } }
  },
  "events": [ "start", "attack", "endMotion" ],
  "animations": {
    "swing": {
      "duration": 1,
      "bones": { "arm": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 1, "angle": 90 } ] } },
      "events": [ { "time": 0, "name": "start" }, { "time": 0.5, "name": "attack" }, { "time": 1, "name": "endMotion" } ]
    },
    "rest": { "duration": 0.5 }
  }
})";

// Parses the rig anew on each call, so two calls give two separate rigs. A test that poses a
// Skeleton from an AnimationState calls this once and hands the same rig to both. A parse failure
// is reported with the reader's message but does not end the calling test here.
std::shared_ptr<const SkeletonData> testRig() {
    SkeletonLoadResult r = parseSkeletonJson(kRig, "rigs/test.json");
    EXPECT_TRUE(r) << r.error;
    return r.data;
}

// Records what happened per update as "u<update>:<event>" ("complete" for a finished pass).
struct Recorder {
    std::vector<std::string> log;
    int update = 0;
    // Both handlers capture this recorder's address, so it must stay in place and alive for as
    // long as the state may dispatch. Passes that finish are logged in the same list as events,
    // which lets the tests check their order against each other.
    void attach(AnimationState& state) {
        state.addEventHandler(
            [this](TrackEntry&, std::string_view e) { log.push_back(tag(std::string(e))); });
        state.addCompleteHandler([this](TrackEntry&) { log.push_back(tag("complete")); });
    }
    // The update number is read when the handler runs, so the test has to set it before it
    // dispatches.
    std::string tag(const std::string& what) const { return "u" + std::to_string(update) + ":" + what; }
};

struct PassCase {
    const char* name;
    bool loop;
    // The step that reaches the animation is delta x entryScale x globalScale. With 0.125 and an
    // entry scale of 2, each update moves 0.25 s, so the event at 0.5 comes in update 2 and the
    // end in update 4. With 0.25 and a global scale of 0.5, each update moves 0.125 s and matches
    // the plain one-shot case.
    float entryScale, globalScale, delta;
    int updates;
    std::vector<std::string> expected;
};

class SkeletonPasses : public testing::TestWithParam<PassCase> {};

TEST_P(SkeletonPasses, EventsFireOncePerPassAtTheirKeyframeTime) {
    const PassCase& c = GetParam();
    auto rig = testRig();
    AnimationState state(rig);
    Recorder rec;
    rec.attach(state);
    TrackEntry* entry = state.SetAnimation(0, "swing", c.loop);
    // The entry is dereferenced on the next line, so a refused animation has to end the test here.
    ASSERT_NE(entry, nullptr);
    entry->timeScale = c.entryScale;
    state.timeScale = c.globalScale;
    // The recorder's own counter drives the loop, so tags start at u1 and cannot drift from the
    // number of updates made.
    for (rec.update = 1; rec.update <= c.updates; ++rec.update) {
        state.update(c.delta);
        // update() moves the time and dispatch() calls the handlers, so the two are paired in
        // every pass. A step that crosses several keyframes delivers them all in this one call, in
        // time order.
        state.dispatch();
    }
    EXPECT_EQ(rec.log, c.expected);
}

// Steps of 0.125 s are exact in binary, so "at its time" is exact: the event at 0.5 belongs to the
// step (0.375, 0.5], the fourth, and a loop's second pass begins (with its time-0 event) in the
// step that ends the first.
INSTANTIATE_TEST_SUITE_P(
    Cases, SkeletonPasses,
    testing::Values(
        PassCase{
            "oneShot", false, 1, 1, 0.125f, 12, {"u1:start", "u4:attack", "u8:endMotion", "u8:complete"}},
        PassCase{"looping",
                 true,
                 1,
                 1,
                 0.125f,
                 12,
                 {"u1:start", "u4:attack", "u8:endMotion", "u8:complete", "u8:start", "u12:attack"}},
        PassCase{"entryTimeScale",
                 false,
                 2,
                 1,
                 0.125f,
                 6,
                 {"u1:start", "u2:attack", "u4:endMotion", "u4:complete"}},
        PassCase{"globalTimeScaleHalf",
                 false,
                 1,
                 0.5f,
                 0.25f,
                 8,
                 {"u1:start", "u4:attack", "u8:endMotion", "u8:complete"}},
        PassCase{"pausedByGlobalTimeScale", true, 1, 0, 0.125f, 20, {}},
        PassCase{"severalPassesInOneStep",
                 true,
                 1,
                 1,
                 2.5f,
                 1,
                 {"u1:start", "u1:attack", "u1:endMotion", "u1:complete", "u1:start", "u1:attack",
                  "u1:endMotion", "u1:complete", "u1:start", "u1:attack"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SkeletonState, ARequestForTheAnimationPlayingDoesNotRestartIt) {
    AnimationState state(testRig());
    TrackEntry* walk = state.SetAnimation(0, "swing", true);
    state.update(0.375f);
    // Asking again for the looping animation that is playing returns the same entry with its time
    // untouched, so game code can make the request every frame.
    EXPECT_EQ(state.SetAnimation(0, "swing", true), walk);
    EXPECT_FLOAT_EQ(walk->trackTime(), 0.375f);

    // Switching away and back starts from the beginning.
    state.SetAnimation(0, "rest", true);
    TrackEntry* again = state.SetAnimation(0, "swing", true);
    EXPECT_FLOAT_EQ(again->trackTime(), 0);
}

TEST(SkeletonState, AOneShotThatHasEndedStartsAgainWhenAskedFor) {
    AnimationState state(testRig());
    state.SetAnimation(0, "swing", false);
    // The step goes past the 1 s duration. The entry is complete straight after update(), with no
    // dispatch needed. Completion is what lifts the no-restart rule: the same request that would
    // be ignored in mid-swing now starts again from 0.
    state.update(1.5f);
    ASSERT_TRUE(state.current(0)->isComplete());
    TrackEntry* again = state.SetAnimation(0, "swing", false);
    EXPECT_FALSE(again->isComplete());
    EXPECT_FLOAT_EQ(again->trackTime(), 0);
}

TEST(SkeletonState, SwitchingFromAnEventHandlerDropsTheRestOfTheOldAnimationsEvents) {
    AnimationState state(testRig());
    Recorder rec;
    rec.attach(state);
    // As the destructible obstacle does: "endMotion" goes back to "rest".
    state.addEventHandler([&](TrackEntry&, std::string_view e) {
        // This replaces the entry on track 0 while dispatch() is still delivering that entry's
        // events, so dispatch must notice the change instead of carrying on with the old entry.
        if (e == "endMotion") state.SetAnimation(0, "rest", true);
    });
    state.SetAnimation(0, "swing", true);
    rec.update = 1;
    // The step covers two whole passes and half of a third, which would give ten log entries
    // without the switch. The handler acts on the third, so the first pass's "complete" and
    // everything after it are dropped.
    state.update(2.5f);
    EXPECT_TRUE(state.dispatch());
    EXPECT_THAT(rec.log, ElementsAre("u1:start", "u1:attack", "u1:endMotion"));
    EXPECT_EQ(state.current(0)->animation().name, "rest");
    // The 1.5 s left over after "endMotion" are not carried into the new animation, which begins
    // at 0.
    EXPECT_FLOAT_EQ(state.current(0)->trackTime(), 0);
}

TEST(SkeletonState, UnknownAnimationsAndTracksAreRefused) {
    AnimationState state(testRig());
    EXPECT_EQ(state.SetAnimation(0, "fly", true), nullptr);
    // Tracks are numbered from 0, so kMaxTracks is the first index out of range. Both refusals
    // return null and leave track 0 empty, with no placeholder entry behind.
    EXPECT_EQ(state.SetAnimation(AnimationState::kMaxTracks, "swing", true), nullptr);
    EXPECT_EQ(state.current(0), nullptr);
}

TEST(SkeletonPose, BoneTimelinesAddToTheSetupPoseAndParentsCarryChildren) {
    auto rig = testRig();
    Skeleton skeleton(rig);
    AnimationState state(rig);
    state.SetAnimation(0, "swing", false);
    state.update(0.5f);
    // The state only holds times; apply() is the step that writes the pose into the skeleton, so
    // it has to come after update() and before the bone is read.
    state.apply(skeleton);
    const Affine2& arm = skeleton.boneWorld(rig->findBone("arm"));
    // 45 degrees, placed 100 rig units (1 world unit) right of the root.
    EXPECT_NEAR(std::atan2(arm.b, arm.a) * kRad2Deg, 45, 1e-3);
    EXPECT_NEAR(arm.tx, 1, 1e-5);
    // The length of that axis equals the rig's scale, so turning the bone has neither stretched
    // nor shrunk it.
    EXPECT_NEAR(std::hypot(arm.a, arm.b), rig->scale, 1e-6);
}

TEST(SkeletonPose, SkinsReplaceAttachmentsAndFallBackToTheDefaultSkin) {
    auto rig = testRig();
    Skeleton skeleton(rig);
    const int hat = rig->findSlot("hat"), arm = rig->findSlot("arm");
    // Sprites are compared by the last part of their path: "rigs/sample/hat" has the name "hat".
    // The "red" skin keeps the attachment name "hat" and changes only the sprite behind it, so the
    // slot needs no change when the skin does.
    EXPECT_EQ(skeleton.attachment(hat)->sprite->name, "hat");
    ASSERT_TRUE(skeleton.setSkin("red"));
    EXPECT_EQ(skeleton.attachment(hat)->sprite->name, "beanie");
    EXPECT_EQ(skeleton.attachment(arm)->sprite->name, "arm"); // only in "default"
    EXPECT_FALSE(skeleton.setSkin("blue"));
    // A refused skin leaves the one in use alone instead of dropping back to the default.
    EXPECT_EQ(skeleton.skin()->name, "red");
}

// The renderer interface observed: what a frame asked to draw.
class RecordingRenderer : public Renderer {
public:
    std::vector<SpriteDraw> draws;
    std::vector<SpriteRegionDraw> regionDraws;
    void beginFrame(Color) override {}
    // Only the draw parameters are copied; the sprite is not kept, so the list stays valid after
    // the rig is gone.
    void drawSprite(const Sprite&, const SpriteDraw& d) override { draws.push_back(d); }
    void drawSpriteRegion(const Sprite&, const SpriteRegionDraw& d) override { regionDraws.push_back(d); }
    void fillRect(const Rect&, Color) override {}
    void setClipRect(const Rect*) override {}
    void drawText(std::string_view, Vector2, const TextStyle&) override {}
    Vector2 measureText(std::string_view, const TextStyle&) override { return {}; }
    void endFrame() override {}
    bool saveScreenshot(const std::string&) override { return false; }
    Vector2 outputSize() const override { return {kReferenceWidth, kReferenceHeight}; }
};

class SkeletonScene : public testing::Test {
protected:
    void SetUp() override {
        engine.scenes().registerScene(0, "Test", [](Scene&) {});
        engine.scenes().LoadScene(0);
        // One frame runs before each test body, so the steps a test counts begin after it.
        engine.step();
    }
    // The library is shared by the whole process, not owned by the fixture, so it is emptied here
    // to keep one test's rigs out of the next.
    void TearDown() override { RigLibrary::clear(); }
    // The step of 0.125 s is exact in binary, so eight steps add up to exactly the 1 s of "swing".
    Engine engine{makeHeadlessBackend(), EngineOptions{0.125}};
};

TEST_F(SkeletonScene, NegativeXScaleMirrorsEveryPartAndTintMultipliesSlotColours) {
    auto rig = testRig();
    // Each call makes a new object at x = 2 and draws it straight into its own renderer, outside
    // the engine's frame. No time passes, so the arm lies at angle 0, and the earlier object still
    // in the scene cannot add to the list.
    auto drawAt = [&](float scaleX) {
        GameObject* o = GameObject::Create("rig");
        o->transform().setPosition({2, 0});
        o->transform().setLocalScale({scaleX, 1, 1});
        auto* a = o->AddComponent<SkeletonAnimation>();
        a->setSkeletonData(rig);
        a->SetAnimation(0, "swing", false);
        a->setColor(Color(1, 0.4f, 0.4f));
        RecordingRenderer renderer;
        DrawContext context{renderer, nullptr};
        a->draw(context);
        return renderer.draws;
    };
    auto plain = drawAt(1), mirrored = drawAt(-1);
    // Each of the rig's two slots has an attachment, so two draws are expected. The sizes are
    // asserted because the loop below indexes both lists.
    ASSERT_EQ(plain.size(), 2u);
    ASSERT_EQ(mirrored.size(), 2u);
    for (std::size_t i = 0; i < plain.size(); ++i) {
        EXPECT_FALSE(plain[i].flipX);
        EXPECT_TRUE(mirrored[i].flipX);
        // The pivot's place mirrors about the object's x (2): px = x + pivot share of w.
        float p = plain[i].dst.x + plain[i].pivot.x * plain[i].dst.w;
        float m = mirrored[i].dst.x + mirrored[i].pivot.x * mirrored[i].dst.w;
        // For the arm, the bone sits 1 unit right of the object, so its pivot is at x = 3 and
        // mirrors to x = 1: 3 - 2 = 1 and -(1 - 2) = 1. The plain rectangle spans 3 to 4. The
        // mirrored one spans 0 to 1, with its pivot at the right end.
        EXPECT_NEAR(p - 2, -(m - 2), 1e-4) << i;
        // Flipped, the attachment's pivot texel sits on the other side of the rectangle.
        EXPECT_FLOAT_EQ(mirrored[i].pivot.x, 1 - plain[i].pivot.x) << i;
        // The rig gives its slots no colour of their own, so the product is the component's colour
        // unchanged.
        EXPECT_EQ(plain[i].tint, Color(1, 0.4f, 0.4f));
    }
    // The arm (100 x 20 rig units) is drawn 1 x 0.2 world units; pivot at its left end.
    EXPECT_NEAR(plain[0].dst.w, 1, 1e-5);
    EXPECT_NEAR(plain[0].dst.h, 0.2f, 1e-5);
    EXPECT_FLOAT_EQ(plain[0].pivot.x, 0);
}

TEST_F(SkeletonScene, TheRigAdvancesInTheFrameAndDeliversEventsToListenersOnItsObject) {
    struct Listener : Behaviour, AnimationEventListener {
        std::vector<std::string> heard;
        // The name arrives as a view, so it is copied into a string before the call returns.
        void OnAnimationEvent(std::string_view name) override { heard.emplace_back(name); }
    };
    GameObject* o = GameObject::Create("boss");
    auto* a = o->AddComponent<SkeletonAnimation>();
    a->setSkeletonData(testRig());
    auto* listener = o->AddComponent<Listener>();
    a->SetAnimation(0, "swing", false);
    // Eight steps reach exactly 1 s, so "endMotion" at the very end is included. The listener is
    // never registered anywhere: being a component on the same object is enough for it to hear the
    // events.
    for (int i = 0; i < 8; ++i)
        engine.step();
    EXPECT_THAT(listener->heard, ElementsAre("start", "attack", "endMotion"));

    // Hidden, the rig stands still; shown, it goes on where it was.
    a->SetAnimation(0, "swing", true);
    // The one-shot had ended, so the looping request above starts a new pass, and this step moves
    // it off 0. A rig that wrongly restarted on being shown would then differ from the saved time.
    engine.step();
    float before = a->state()->current(0)->trackTime();
    o->SetActive(false);
    engine.step();
    o->SetActive(true);
    // No step follows the showing, so this compares the time across the hidden frame alone and
    // also shows that hiding keeps the entry.
    EXPECT_FLOAT_EQ(a->state()->current(0)->trackTime(), before);
}

struct ErrorCase {
    const char* name;
    const char* json;
    const char* message;
};

class SkeletonReaderErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(SkeletonReaderErrors, NameTheFileAndWhatIsWrong) {
    // The file name is only a label for messages, since the text is passed in directly. Failure
    // comes back as a result that tests false with its error filled in.
    SkeletonLoadResult r = parseSkeletonJson(GetParam().json, "rigs/broken.json");
    EXPECT_FALSE(r);
    EXPECT_THAT(r.error, HasSubstr("rigs/broken.json: "));
    // The label and the detail are matched separately, so a case need not spell out whatever
    // location text stands between them.
    EXPECT_THAT(r.error, HasSubstr(GetParam().message));
}

// Most cases give a small rig with one thing wrong, so the expected text points at a single rule.
// In "parentAfterChild" bone "c" does exist but is listed after "b", and the reader still calls it
// unknown: parents must come first. In "durationShorterThanKeys" a key at 0.5 lies beyond the
// stated duration of 0.1, which is refused rather than cut off or extended. Sprites are looked up
// during parsing, so a missing one fails the load and not the first draw.
INSTANTIATE_TEST_SUITE_P(
    Cases, SkeletonReaderErrors,
    testing::Values(
        ErrorCase{"notJson", R"({"bones": [)", "parse error"},
        ErrorCase{"noBones", R"({"bones": []})", "at least one bone"},
        ErrorCase{"parentAfterChild",
                  R"({"bones": [{"name":"a"},{"name":"b","parent":"c"},{"name":"c","parent":"a"}]})",
                  "bones[1] \"b\": unknown parent \"c\""},
        ErrorCase{"misspelledField", R"({"bones": [{"name":"a","rotaton":4}]})", "unknown field \"rotaton\""},
        ErrorCase{"slotOnMissingBone", R"({"bones":[{"name":"a"}],"slots":[{"name":"s","bone":"x"}]})",
                  "no bone \"x\""},
        ErrorCase{"missingSprite",
                  R"({"bones":[{"name":"a"}],"slots":[{"name":"s","bone":"a"}],
                      "skins":{"default":{"s":{"p":{"sprite":"rigs/sample/nothing"}}}}})",
                  "skins.default.s.p: no sprite \"rigs/sample/nothing\""},
        ErrorCase{"setupAttachmentInNoSkin",
                  R"({"bones":[{"name":"a"}],"slots":[{"name":"s","bone":"a","attachment":"p"}]})",
                  "no skin has attachment \"p\""},
        ErrorCase{"undeclaredEvent",
                  R"({"bones":[{"name":"a"}],"animations":{"x":{"events":[{"time":0,"name":"hit"}]}}})",
                  "animations.x.events[0]: event \"hit\" is not declared"},
        ErrorCase{
            "keysOutOfOrder",
            R"({"bones":[{"name":"a"}],"animations":{"x":{"bones":{"a":{"rotate":[{"time":0.5},{"time":0.2}]}}}}})",
            "rotate[1]: keys must be in time order"},
        ErrorCase{
            "durationShorterThanKeys",
            R"({"bones":[{"name":"a"}],"animations":{"x":{"duration":0.1,"bones":{"a":{"rotate":[{"time":0.5}]}}}}})",
            "is shorter than its last key"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SkeletonSample, TheShippedSampleRigLoadsWithItsAnimationsAndEvents) {
    // This goes through the library by short name rather than through the parser with text, so it
    // covers the shipped file itself.
    auto rig = RigLibrary::Load("sample");
    ASSERT_NE(rig, nullptr);
    for (const char* a : {"idle", "walk", "attack"})
        EXPECT_NE(rig->findAnimation(a), nullptr) << a;
    // Events are found by index, and 0 is a valid one, so the check is for a value of at least 0,
    // while animations and skins are found as pointers.
    EXPECT_GE(rig->findEvent("endMotion"), 0);
    EXPECT_NE(rig->findSkin("beanie"), nullptr);
    // This test has no fixture to empty the shared library, so it does so itself.
    RigLibrary::clear();
}

} // namespace
} // namespace pellora
