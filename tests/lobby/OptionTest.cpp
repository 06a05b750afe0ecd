// The options panel: volumes, the stick's place and reduced motion kept in the device's options
// when it closes, the nickname and coupon openings, and the developer controls.
#include "PanelFixture.h"

#include "foundation/BaseManager.h"
#include "lobby/couponComp.h"
#include "lobby/optionComp.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

namespace pellora::test {
namespace {

// Builds the panel on first use and counts its two callbacks: nickOpened_ for the nickname
// opening, costRedraws_ for the cost redraw. A test that never calls panel() never creates one.
class Options : public PanelFixture {
protected:
    // The options are static and outlive the test, so they go back to their defaults before the
    // base class tears the game down; otherwise the next test would start with this one's volumes
    // and stick place.
    void TearDown() override {
        BaseManager::option = Option{};
        PanelFixture::TearDown();
    }
    optionComp& panel() {
        if (!panel_) {
            panel_ = buildOptionPanel(canvas())->GetComponent<optionComp>();
            lobbyLink lobby;
            lobby.refreshCost = [this] { ++costRedraws_; };
            panel_->Init(lobby, [this] { ++nickOpened_; });
        }
        return *panel_;
    }
    optionComp* panel_ = nullptr;
    int nickOpened_ = 0, costRedraws_ = 0;
};

TEST_F(Options, ChoicesAreKeptInTheDeviceOptionsWhenThePanelCloses) {
    startOffline();
    panel().open();
    // The first button stands for the default stick place, so it is lit before any choice is made.
    // Choosing anchoredRight lights index 3 and must also put out index 0.
    EXPECT_EQ(panel().stickButtons[0]->color, optionComp::chosen);
    panel().bgmVol->setValue(0.3f);
    panel().sfxVol->setValue(0.0f);
    panel().stickCtrl(StickMode::anchoredRight);
    EXPECT_EQ(panel().stickButtons[3]->color, optionComp::chosen);
    EXPECT_EQ(panel().stickButtons[0]->color, optionComp::notChosen);
    panel().reducedMotion->setIsOn(true);
    EXPECT_TRUE(BaseManager::option.ReducedMotion);
    panel().close();

    // Wiping the options in memory leaves loadOption as the only source of the values below.
    // Without this line the checks would pass even if close() had stored nothing.
    BaseManager::option = Option{};
    BaseManager::instance()->loadOption();
    EXPECT_FLOAT_EQ(BaseManager::option.BgmVol, 0.3f);
    EXPECT_FLOAT_EQ(BaseManager::option.SfxVol, 0.0f);
    EXPECT_EQ(BaseManager::option.stickMode, StickMode::anchoredRight);
    EXPECT_TRUE(BaseManager::option.ReducedMotion);
    // Opening must also copy the loaded options back into the sliders and the toggle.
    panel().open();
    EXPECT_FLOAT_EQ(panel().bgmVol->value(), 0.3f);
    EXPECT_TRUE(panel().reducedMotion->isOn());
}

TEST_F(Options, TheNicknameAndCouponOpenAndTheCouponClosesTheOptions) {
    startOffline();
    panel().open();
    EXPECT_FALSE(panel().coupon->gameObject().activeSelf());
    panel().openNickChange();
    EXPECT_EQ(nickOpened_, 1);
    panel().openCredit();
    EXPECT_TRUE(panel().coupon->gameObject().activeInHierarchy());
    panel().coupon->close();
    EXPECT_FALSE(panel().gameObject().activeSelf());
}

TEST_F(Options, TheDeveloperControlsChangeOnlyTheProfileInMemory) {
    startOffline();
    const int gem = profile().Gem(), coin = profile().Coin();
    panel().getMoney();
    EXPECT_EQ(profile().Gem(), gem + 2000);
    EXPECT_EQ(profile().Coin(), coin + 500000);
    EXPECT_EQ(costRedraws_, 1);
    profile().NickName("지울눈");
    panel().statInit();
    // Compared with a freshly made UserGameData, so the test holds when the defaults change.
    EXPECT_EQ(profile().NickName(), UserGameData{}.NickName());
    EXPECT_EQ(profile().Coin(), UserGameData{}.Coin());
}

TEST_F(Options, QuittingSavesTheProfileToTheCloudFirst) {
    startOnline();
    profile().Coin(424242);
    panel().open();
    panel().ExitGame();
    // ExitGame returns while the save is still under way, so the engine must not be quitting yet.
    // Only once it quits is the cloud record read; coins are the first entry of _currency.
    EXPECT_FALSE(engine_->quitting());
    ASSERT_TRUE(stepUntil([&] { return engine_->quitting(); }));
    EXPECT_EQ(cloudRecord(server_->url())["value"]["_property"]["_currency"][0], 424242);
}

} // namespace
} // namespace pellora::test
