// optionComp: the options panel of the lobby — music and effect volumes, where the run's stick
// stands, the reduced-motion switch, the nickname change, the coupon panel, the forum page, a
// lobby reload and quitting with a final save.
//
// buildOptionPanel makes the whole interface under a given parent, the coupon panel included
// (optionComp::coupon); the lobby calls Init once with the operation that hides the options and
// opens the nickname popup, and open from its option button. The volumes apply at once; every
// choice is kept in the device's options (BaseManager::option) when the panel closes, and the
// stick mode and reduced motion take effect from the next run.
//
// The two developer controls (statInit: a new default profile in memory; getMoney: 2000 gems and
// 500000 coins) have buttons only in builds without NDEBUG; a release build offers neither.
#pragma once

#include "foundation/UIInterface.h"
#include "lobby/lobbyLink.h"
#include "platform/Component.h"
#include "platform/ui/StickMode.h"

#include <array>
#include <functional>

namespace pellora {

class Image;
class Slider;
class Toggle;
class couponComp;

class optionComp : public Behaviour, public UIInterface {
public:
    static constexpr Color chosen = Color::hex(0xff9300);
    static constexpr Color notChosen = Color::hex(0x8a96ad);

    // Set by the template.
    Slider* bgmVol = nullptr;
    Slider* sfxVol = nullptr;
    couponComp* coupon = nullptr;
    std::array<Image*, stickModeCount> stickButtons{};
    Toggle* reducedMotion = nullptr;

    void Init(const lobbyLink& lobby, std::function<void()> nickChange);
    void open() override;
    void close() override;
    void bgmCtrl(float v);
    void sfxCtrl(float v);
    void stickCtrl(StickMode mode);
    void motionCtrl(bool reduced);
    void openNickChange();
    void openCredit();
    void openCafe();
    void offLineAccount();
    void ExitGame();
    void statInit();
    void getMoney();

private:
    Routine exitGame();
    void showChoices();

    lobbyLink lobby_;
    std::function<void()> nickChange_;
};

GameObject* buildOptionPanel(GameObject& parent);

} // namespace pellora
