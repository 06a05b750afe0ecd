// The run's display: the counts, the level, the boss mark and the experience bar, the pause panel
// that a tap resumes, and the end panel's way back.
#include "RunFixture.h"

#include "platform/ui/Image.h"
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
    EXPECT_EQ(gs->lvlText->text(), "lvl.2");
}

TEST_F(Display, ATapOnThePausePanelResumesTheRun) {
    startRun();
    engine->input().keyDown(Key::Escape);
    frames(1);
    engine->input().keyUp(Key::Escape);
    frames(1);
    ASSERT_TRUE(gs->Pause());
    ASSERT_TRUE(gs->pause_->gameObject().activeSelf());
    engine->input().touchDown(0, {300, 2600});
    engine->input().touchUp(0, {300, 2600});
    frames(1);
    EXPECT_FALSE(gs->Pause());
    EXPECT_FALSE(gs->pause_->gameObject().activeSelf());
}

} // namespace

} // namespace pellora
