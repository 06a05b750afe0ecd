// pausePopup: the run's pause panel. The pause button (or Escape) opens it on its menu and pauses
// the run. The menu leads to the sound options (two volume sliders whose handles show a muted
// picture below 0.1), the list of learned skills, the damage-number switch, the exit (the run ends
// at once with the time reached and the result follows) and the resume, which counts 3, 2, 1 over
// 1.5 s of real time while the background fades out, then resumes the run. Escape goes back from
// a page to the menu, and from the menu resumes.
//
// The resume and the exit change the run, so their buttons and keys ask the run's input for them
// (ask); the pages and volumes change nothing in it and act at once.
//
// The volumes are set through the sound manager, which keeps them in the options; leaving the
// options page saves the options on the device, so they hold for the next start.
#pragma once

#include "foundation/Enums.h"
#include "platform/Component.h"
#include "platform/Sprite.h"
#include "run/RunInput.h"

#include <array>
#include <functional>
#include <vector>

namespace pellora {

class GameObject;
class GameScene;
class Image;
class Slider;
class Text;
class Toggle;
class getSkillCase;

class pausePopup : public Behaviour {
public:
    static constexpr float countdownSeconds = 1.5f;

    // ---- Template references -------------------------------------------------------------------
    Image* background = nullptr;
    GameObject* menu = nullptr;
    GameObject* optionPage = nullptr;
    GameObject* skillPage = nullptr;
    Slider* bgmSlider = nullptr;
    Slider* sfxSlider = nullptr;
    Image* bgmHandle = nullptr;
    Image* sfxHandle = nullptr;
    GameObject* skillContainer = nullptr;
    // Makes one skill cell under the container.
    std::function<getSkillCase*(GameObject& container)> skillTemplate;
    Text* countdown = nullptr;
    Toggle* dmgToggle = nullptr;
    // [0] below a volume of 0.1, [1] otherwise.
    std::array<Sprite, 2> imgs{};

    void pauseStart(GameScene& gs);
    // The resume or the exit of a button or key, asked of the run's input (played at the next step).
    void ask(RunDecision decision);
    void openPause();
    void pauseResume();
    void optionOpen();
    void optionClose();
    void bgmCtrl(float v);
    void sfxCtrl(float v);
    void dmgFontToggle();
    void chkExitOpen();
    void chkSkillOpen();
    void chkSkillClose();

    void Update() override;

    // ---- Read-outs -----------------------------------------------------------------------------
    bool Resuming() const { return resuming; }
    const std::vector<getSkillCase*>& SkillList() const { return skillList; }

private:
    Routine resume();
    void fillSkillList();
    void showHandle(Image* handle, float volume) const;

    GameScene* gs = nullptr;
    std::vector<getSkillCase*> skillList;
    float backgroundAlpha = 1;
    bool resuming = false;
    bool opened = false;
};

} // namespace pellora
