// The run's stick: a thumb on the field steers the snowman, keys steer on desktop, and touches that
// land on the display's buttons or on an open panel never reach the stick.
#include "support/RunFixture.h"

#include "platform/ui/FloatingJoystick.h"
#include "run/followCamera.h"
#include "run/pausePopup.h"
#include "run/stickThumb.h"

namespace pellora {

namespace {

using Stick = RunFixture;

FloatingJoystick& joystick(GameScene& gs) {
    return *gs.stick;
}

TEST_F(Stick, AThumbOnTheFieldSteersFromWhereItLands) {
    startRun();
    Input& in = engine->input();
    in.touchDown(0, {500, 2200});
    frames(1);
    EXPECT_TRUE(joystick(*gs).held());
    EXPECT_EQ(joystick(*gs).centre(), (Vector2{500, 2200}));
    const Vector3 at = playerPos();
    // Half the stick's reach to the left and as much up the screen: a diagonal of length 0.71.
    const float half = joystick(*gs).radius / 2;
    in.touchMove(0, {500 - half, 2200 - half});
    frames(30);
    // The run moves by the stick as its replay stores it: quantised to the nearest step word.
    const Vector2 quantised = ReplayInput::direction(ReplayInput::stick({-0.5f, 0.5f}));
    EXPECT_NEAR(gs->pVector().x, -0.5f, 0.04f);
    EXPECT_NEAR(gs->pVector().y, 0.5f, 0.04f);
    EXPECT_EQ(gs->pVector(), Vector3{quantised});
    EXPECT_LT(playerPos().x, at.x - 0.3f);
    EXPECT_GT(playerPos().y, at.y + 0.3f);
    in.touchUp(0, {500 - half, 2200 - half});
    frames(1);
    EXPECT_EQ(gs->pVector(), Vector3{});
}

TEST_F(Stick, KeysSteerAtFullLengthWhenNoThumbHoldsIt) {
    startRun();
    engine->input().keyDown(Key::Right);
    engine->input().keyDown(Key::Up);
    frames(1);
    EXPECT_NEAR(gs->pVector().magnitude(), 1, 1e-4);
    EXPECT_GT(gs->pVector().x, 0);
    EXPECT_GT(gs->pVector().y, 0);
    const Vector3 at = playerPos();
    frames(30);
    EXPECT_GT(playerPos().x, at.x);
    engine->input().keyUp(Key::Right);
    engine->input().keyUp(Key::Up);
    frames(1);
    EXPECT_EQ(gs->pVector(), Vector3{});
}

// Where a fixed stick stands: its home near the bottom, in the middle or a quarter in from a side;
// a press anywhere steers by its offset from there, and the code-held thumb of the bot finds it.
TEST(StickModes, AFixedStickSteersFromItsHome) {
    struct Case {
        StickMode mode;
        float homeX;
    } cases[] = {
        {StickMode::fixedCentre, 720}, {StickMode::anchoredLeft, 360}, {StickMode::anchoredRight, 1080}};
    for (const Case& c : cases) {
        struct Run : RunFixture {
            void TestBody() override {}
        } run;
        BaseManager::option.stickMode = c.mode;
        run.startRun();
        FloatingJoystick& stick = joystick(*run.gs);
        EXPECT_EQ(stick.mode, c.mode);
        const Vector2 home = stick.home();
        EXPECT_FLOAT_EQ(home.x, c.homeX);
        EXPECT_GT(home.y, 2000);
        Input& in = run.engine->input();
        in.touchDown(0, {home.x + 300, home.y - 300});
        run.frames(1);
        EXPECT_EQ(stick.centre(), home);
        EXPECT_GT(run.gs->pVector().x, 0.5f);
        EXPECT_GT(run.gs->pVector().y, 0.5f);
        in.touchUp(0, {home.x + 300, home.y - 300});
        run.frames(1);
        stickThumb thumb(stick);
        thumb.setDirection({-1, 0});
        run.frames(2);
        EXPECT_NEAR(run.gs->pVector().x, -1, 1e-3);
        EXPECT_NEAR(run.gs->pVector().y, 0, 1e-3);
        run.TearDown();
        BaseManager::option = Option{};
    }
}

// With reduced motion a boss's blow does not shake the camera.
TEST(ReducedMotion, TheCameraDoesNotShake) {
    for (bool reduced : {false, true}) {
        struct Run : RunFixture {
            void TestBody() override {}
        } run;
        BaseManager::option.ReducedMotion = reduced;
        run.startRun();
        run.gs->cameraShake(0.5f, 0.5f, 50, 90);
        run.frames(5);
        EXPECT_EQ(run.gs->camFollow->ShakeOffset() == Vector3{}, reduced);
        run.TearDown();
        BaseManager::option = Option{};
    }
}

struct UiTouch {
    const char* what;
    bool levelUpOpen;
    Vector2 press;
    bool pauseOpens;
};

class TouchesOnUi : public RunFixture, public ::testing::WithParamInterface<UiTouch> {};

TEST_P(TouchesOnUi, NeverMoveTheStick) {
    const UiTouch& c = GetParam();
    startRun();
    if (c.levelUpOpen) gs->levelUp();
    frames(1);
    Input& in = engine->input();
    in.touchDown(0, c.press);
    frames(1);
    // Dragged far across the field, the touch still belongs to what it landed on.
    in.touchMove(0, c.press + Vector2{-400, 900});
    frames(5);
    EXPECT_FALSE(joystick(*gs).held());
    EXPECT_EQ(gs->pVector(), Vector3{});
    in.touchUp(0, c.press + Vector2{-400, 900});
    frames(1);
    in.touchDown(0, c.press);
    in.touchUp(0, c.press);
    frames(1);
    EXPECT_EQ(gs->pause_->gameObject().activeSelf(), c.pauseOpens) << c.what;
    EXPECT_EQ(gs->pVector(), Vector3{});
}

INSTANTIATE_TEST_SUITE_P(Run, TouchesOnUi,
                         ::testing::Values(UiTouch{"the pause button", false, {1340, 470}, true},
                                           UiTouch{"the open level-up panel", true, {720, 2500}, false},
                                           UiTouch{
                                               "the pause button under the panel", true, {1340, 470}, false},
                                           UiTouch{"the clock", false, {1300, 250}, false},
                                           UiTouch{"the season picture", false, {1140, 200}, false},
                                           UiTouch{"the coin count", false, {300, 250}, false},
                                           UiTouch{"the level", false, {330, 150}, false},
                                           UiTouch{"the experience bar", false, {500, 80}, false}));

} // namespace

} // namespace pellora
