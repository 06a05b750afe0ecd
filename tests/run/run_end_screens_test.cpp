// Headless pictures for docs/screens, written only when PELLORA_WRITE_SCREENS=1: the pause menu, its
// options and skill list, the snowman's fall, the revival offer and its animation, and the result of
// a new record with its multiplier badges.
#include "support/RunFixture.h"

#include "platform/Renderer.h"
#include "platform/ui/Slider.h"
#include "run/adRebirthPopup.h"
#include "run/pausePopup.h"
#include "run/resultPopup.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace pellora {
namespace {

using RunEndScreens = RunFixture;

// Takes the parent of the default data directory and builds the docs/screens path under it. The
// folder is created on every call, which does nothing when it already exists, so a caller can hand
// the result straight to saveScreenshot.
std::string screenPath(const std::string& name) {
    const std::filesystem::path dir =
        std::filesystem::path(PELLORA_DEFAULT_DATA_DIR).parent_path() / "docs" / "screens";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

// Exactly "1" switches writing on; unset, empty or "true" leaves the tests skipped. The null check
// has to come first, since a std::string must not be built from a null pointer.
bool writing() {
    const char* v = std::getenv("PELLORA_WRITE_SCREENS");
    return v && std::string(v) == "1";
}

TEST_F(RunEndScreens, PauseMenuOptionsAndTheRevivalOffer) {
    if (!writing()) GTEST_SKIP() << "set PELLORA_WRITE_SCREENS=1 to write docs/screens";
    startRun(
        4, [](UserGameData& u) { u.Gem(12); }, 720, 1480);
    ASSERT_NE(engine->renderer(), nullptr);
    // Stays on through the eight seconds of play and the pause pictures, and is switched off again
    // before the blow that has to kill.
    player().IsInvinc(true);
    seconds(8);
    gs->openPause();
    frames(2);
    EXPECT_TRUE(engine->renderer()->saveScreenshot(screenPath("run_pause.png")));
    gs->pause_->optionOpen();
    gs->pause_->bgmSlider->setValue(0.05f);
    frames(2);
    EXPECT_TRUE(engine->renderer()->saveScreenshot(screenPath("run_pause_options.png")));
    gs->pause_->optionClose();
    // att stands in the list twice, so getSkill runs six times for five different keys.
    for (SkillKeyList k : {SkillKeyList::att, SkillKeyList::icicle, SkillKeyList::poison, SkillKeyList::hp,
                           SkillKeyList::snowbomb, SkillKeyList::att})
        player().getSkill(k);
    gs->pause_->chkSkillOpen();
    frames(2);
    EXPECT_TRUE(engine->renderer()->saveScreenshot(screenPath("run_pause_skills.png")));
    gs->pause_->chkSkillClose();
    gs->pause_->pauseResume();
    seconds(1.6);

    player().IsInvinc(false);
    clock().RecordTime(500);
    player().getDamaged(1e7f, true);
    seconds(0.3);
    // This picture and the next two are picked by time along one sequence: 0.3 s after the blow, 2
    // s later with the offer open, and 0.6 s after paying. Changing a wait shows another moment.
    EXPECT_TRUE(engine->renderer()->saveScreenshot(screenPath("run_death.png")));
    seconds(2);
    ASSERT_TRUE(gs->rebirthPopup->gameObject().activeSelf());
    EXPECT_TRUE(engine->renderer()->saveScreenshot(screenPath("run_revival.png")));
    // Pays from the 12 gems the profile was given at the start.
    gs->rebirthPopup->payGem();
    seconds(0.6);
    EXPECT_TRUE(engine->renderer()->saveScreenshot(screenPath("run_rebirth.png")));
}

TEST_F(RunEndScreens, AResultWithANewRecordAndMultiplierBadges) {
    if (!writing()) GTEST_SKIP() << "set PELLORA_WRITE_SCREENS=1 to write docs/screens";
    startRun(
        4,
        [](UserGameData& u) {
            u.setNewSeasonRecord(200);
            u.setNewAllRecord(300);
            for (mulCoinChkList m :
                 {mulCoinChkList::mul_1st_10p, mulCoinChkList::mul_1st_5p, mulCoinChkList::mul_1st_3p})
                u.AddMulCoinList(m);
        },
        720, 1480);
    for (int g = 0; g < 4; ++g)
        gs->getGem();
    // 405.6 lies above both records set at the start, 200 for the season and 300 overall, so the
    // result counts as new for both.
    clock().RecordTime(405.6);
    gs->getCoin(186 / player().Coin(), false);
    gs->gameOver();
    seconds(12);
    EXPECT_TRUE(engine->renderer()->saveScreenshot(screenPath("run_result.png")));
}

} // namespace
} // namespace pellora
