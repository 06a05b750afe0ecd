// The run's display: the counts, the level, the boss mark and the experience bar, and the pause
// panel that Escape opens.
#include "support/RunFixture.h"

#include "foundation/WindowManager.h"

#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "run/pausePopup.h"

namespace pellora {

namespace {

using Display = RunFixture;

TEST_F(Display, CountsLevelAndBossMarkShowWhatTheRunEarned) {
    startRun();
    EXPECT_FALSE(gs->gemIconObj->activeSelf());
    EXPECT_FALSE(gs->apIconObj->activeSelf());
    EXPECT_FALSE(gs->bossMark->activeSelf());
    EXPECT_FLOAT_EQ(gs->expFill->fillAmount(), 0);
    // 3.5 coins show rounded half to even.
    gs->getCoin(3.5f / player().Coin(), false);
    EXPECT_EQ(gs->coinText->text(), "4");
    gs->getKill();
    EXPECT_FLOAT_EQ(gs->expFill->fillAmount(), player().ExpRate());
    EXPECT_GT(gs->expFill->fillAmount(), 0);
    gs->getBossKill(0);
    EXPECT_TRUE(gs->bossMark->activeSelf());
    EXPECT_EQ(gs->killText->text(), "1");
    gs->levelUp();
    EXPECT_EQ(gs->lvlText->text(), "Lvl.2");
}

struct Earning {
    const char* what;
    void (*earn)(GameScene&);
    Text* GameScene::*text;
    GameObject* GameScene::*icon;
    const char* shown;
};

class FlyingEarnings : public RunFixture, public ::testing::WithParamInterface<Earning> {};

// With the shared windows a gem or ap flies to its icon; the count and the icon appear when it lands.
TEST_P(FlyingEarnings, ShowOnTheDisplayWhenTheIconLands) {
    const Earning& e = GetParam();
    startRun(1, [this](UserGameData&) {
        // The shared windows are made in a first scene and outlive it, as at start-up.
        engine->scenes().registerScene(0, "LogoScene", [](Scene&) {});
        engine->scenes().LoadScene(0);
        engine->step();
        registerWindowTemplates();
        ASSERT_NE(WindowManager::instance(), nullptr);
        ASSERT_TRUE(WindowManager::instance()->LoadWin());
    });
    e.earn(*gs);
    frames(2);
    EXPECT_EQ((gs->*e.text)->text(), "0") << e.what;
    EXPECT_FALSE((gs->*e.icon)->activeSelf()) << e.what;
    seconds(1);
    EXPECT_EQ((gs->*e.text)->text(), e.shown) << e.what;
    EXPECT_TRUE((gs->*e.icon)->activeSelf()) << e.what;
}

INSTANTIATE_TEST_SUITE_P(Run, FlyingEarnings,
                         ::testing::Values(Earning{"gem", [](GameScene& g) { g.getGem(); },
                                                   &GameScene::gemText, &GameScene::gemIconObj, "1"},
                                           Earning{"ap", [](GameScene& g) { g.getAp(3); }, &GameScene::apText,
                                                   &GameScene::apIconObj, "3"}));

TEST_F(Display, EscapeOpensThePausePanelAndItsResumeButtonResumesAfterTheCountdown) {
    startRun();
    engine->input().keyDown(Key::Escape);
    frames(1);
    engine->input().keyUp(Key::Escape);
    frames(1);
    ASSERT_TRUE(gs->Pause());
    ASSERT_TRUE(gs->pause_->gameObject().activeSelf());
    // A tap beside the panel keeps it open: only its buttons answer.
    engine->input().touchDown(0, {300, 2600});
    engine->input().touchUp(0, {300, 2600});
    frames(2);
    EXPECT_TRUE(gs->Pause());
    GameObject* resume = descendant(gs->pause_->transform(), "resume");
    ASSERT_NE(resume, nullptr);
    const Rect r = rectOf(*resume).screenRect();
    engine->input().touchDown(0, {r.x + r.w / 2, r.y + r.h / 2});
    frames(1);
    engine->input().touchUp(0, {r.x + r.w / 2, r.y + r.h / 2});
    frames(1);
    EXPECT_TRUE(gs->Pause());
    EXPECT_TRUE(gs->pause_->Resuming());
    seconds(1.55);
    EXPECT_FALSE(gs->Pause());
    EXPECT_FALSE(gs->pause_->gameObject().activeSelf());
}

} // namespace

} // namespace pellora
