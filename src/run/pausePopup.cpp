// pausePopup: the menu, its pages and the resume countdown.
#include "run/pausePopup.h"

#include "foundation/BaseManager.h"
#include "foundation/SoundManager.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Time.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "player/PlayerCtrl.h"
#include "run/GameScene.h"
#include "run/dmgFontManager.h"
#include "run/getSkillCase.h"

#include <cmath>
#include <string>

namespace pellora {

namespace {

// Drives the panel from openPause, which shows the menu and calls whenPause, to the resume
// coroutine, which counts down and ends with whenResume. pauseStart must run first, because it
// binds the run and records the background's opacity. Pages and menu are swapped by hiding one and
// showing the other through a helper that tolerates a missing object. While resuming is set,
// opening, exiting and Escape are ignored.
void show(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}

} // namespace

void pausePopup::pauseStart(GameScene& g) {
    gs = &g;
    skillList.clear();
    const SoundManager* sound = SoundManager::instance();
    // Set without notifying, so that filling in the current volumes does not call back into the
    // volume handlers.
    if (bgmSlider)
        bgmSlider->SetValueWithoutNotify(sound ? sound->masterVolumeBGM : BaseManager::option.BgmVol);
    if (sfxSlider)
        sfxSlider->SetValueWithoutNotify(sound ? sound->masterVolumeSFX : BaseManager::option.SfxVol);
    if (dmgToggle) dmgToggle->SetIsOnWithoutNotify(false);
    // Taken here once, because resume fades the background to 0 and openPause needs the original
    // opacity to restore it.
    if (background) backgroundAlpha = background->color.a;
    show(optionPage, false);
    show(skillPage, false);
    show(menu, false);
    gameObject().SetActive(false);
}

void pausePopup::openPause() {
    if (!gs || resuming) return;
    // Makes the next Update only set the flag, so the Escape that opened the panel is not also
    // taken as a resume.
    opened = false;
    gameObject().SetActive(true);
    if (background) background->color.a = backgroundAlpha;
    show(menu, true);
    show(countdown ? &countdown->gameObject() : nullptr, false);
    gs->whenPause();
}

void pausePopup::ask(RunDecision decision) {
    if (gs) gs->runInput().request(ReplayInput::decision(decision));
}

// ---- Resume -------------------------------------------------------------------------------------

void pausePopup::pauseResume() {
    // A second request during the countdown is dropped, so two countdowns cannot overlap.
    if (!gs || resuming || !gameObject().activeSelf()) return;
    StartCoroutine(resume());
}

Routine pausePopup::resume() {
    resuming = true;
    show(menu, false);
    show(countdown ? &countdown->gameObject() : nullptr, true);
    if (background) {
        Image* bg = background;
        // The fade runs beside the loop below for the same countdownSeconds, both on unscaled
        // time.
        Tweens::To([bg] { return bg->color.a; }, [bg](float a) { bg->color.a = a; }, 0, countdownSeconds,
                   &gameObject())
            .SetUnscaled();
    }
    // Real time: the countdown is the same whatever the engine's time scale.
    float t = 0;
    while (t < countdownSeconds) {
        t += Time::unscaledDeltaTime();
        // Each number lasts half a second: at 0.4 s, 3 - 0.8 = 2.2 reads 3; at 1.2 s, 3 - 2.4 =
        // 0.6 reads 1.
        if (countdown) countdown->setText(std::to_string(static_cast<int>(std::ceil(3 - 2 * t))));
        co_await NextFrame{};
    }
    show(countdown ? &countdown->gameObject() : nullptr, false);
    // Cleared before whenResume, so that openPause is accepted again as soon as the run goes on.
    resuming = false;
    gameObject().SetActive(false);
    gs->whenResume();
}

// ---- Options ------------------------------------------------------------------------------------

void pausePopup::showHandle(Image* handle, float volume) const {
    if (handle) handle->sprite = imgs[volume < 0.1f ? 0 : 1];
}

void pausePopup::optionOpen() {
    show(menu, false);
    show(optionPage, true);
    showHandle(bgmHandle, BaseManager::option.BgmVol);
    showHandle(sfxHandle, BaseManager::option.SfxVol);
}

void pausePopup::optionClose() {
    show(optionPage, false);
    show(menu, true);
    if (BaseManager::instance()) BaseManager::instance()->saveOption();
}

// Acts on every change of the value, while optionClose saves the options afterwards. With no sound
// manager the option is set directly, so the value is still there to be saved.
void pausePopup::bgmCtrl(float v) {
    if (SoundManager* sound = SoundManager::instance())
        sound->SetVolumeBGM(v);
    else
        BaseManager::option.BgmVol = v;
    showHandle(bgmHandle, v);
}

void pausePopup::sfxCtrl(float v) {
    if (SoundManager* sound = SoundManager::instance())
        sound->SetVolumeSFX(v);
    else
        BaseManager::option.SfxVol = v;
    showHandle(sfxHandle, v);
}

void pausePopup::dmgFontToggle() {
    if (!gs || !dmgToggle) return;
    if (dmgFontManager* numbers = gs->DmgfntMng()) numbers->Toggle(dmgToggle->isOn());
}

// ---- Exit and skills ----------------------------------------------------------------------------

void pausePopup::chkExitOpen() {
    if (!gs || resuming) return;
    gameObject().SetActive(false);
    gs->gameOver();
}

void pausePopup::chkSkillOpen() {
    fillSkillList();
    show(menu, false);
    show(skillPage, true);
}

void pausePopup::chkSkillClose() {
    show(skillPage, false);
    show(menu, true);
}

// Reuses the cells of earlier openings and makes new ones only when the list runs short: with five
// cells and three active entries, cells 0 to 2 are filled and 3 and 4 hidden.
void pausePopup::fillSkillList() {
    if (!gs || !gs->Player() || !skillContainer || !skillTemplate) return;
    PlayerCtrl& player = *gs->Player();
    std::size_t i = 0;
    const auto add = [&](SkillKeyList key, int lvl) {
        if (skillList.size() < i + 1) {
            getSkillCase* cell = skillTemplate(*skillContainer);
            // A cell that cannot be made leaves i unchanged, so the list gets no gap and the
            // indexing below stays valid.
            if (!cell) return;
            cell->transform().setLocalScale({1, 1, 1});
            skillList.push_back(cell);
        }
        skillList[i]->gameObject().SetActive(true);
        skillList[i]->Init(key, lvl);
        i += 1;
    };
    for (auto& [key, ab] : player.Abils())
        if (ab.active()) add(key, ab.Lvl());
    for (auto& [key, sk] : player.Skills())
        if (sk.active()) add(key, sk.Lvl());
    for (std::size_t k = i; k < skillList.size(); ++k)
        skillList[k]->gameObject().SetActive(false);
}

// ---- Keys ---------------------------------------------------------------------------------------

void pausePopup::Update() {
    // The frame that opened the panel may still hold the Escape that opened it.
    if (!opened) {
        opened = true;
        return;
    }
    if (resuming || !Engine::get().input().GetKeyDown(Key::Escape)) return;
    if (optionPage && optionPage->activeSelf())
        optionClose();
    else if (skillPage && skillPage->activeSelf())
        chkSkillClose();
    else
        ask(RunDecision::resume);
}

} // namespace pellora
