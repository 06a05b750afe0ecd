// upgradePopup: opening the level-up panel, drawing its offer and taking a choice.
#include "run/upgradePopup.h"

#include "foundation/EnumHelper.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "player/PlayerCtrl.h"
#include "run/RunInput.h"
#include "run/upBtn_instance.h"

namespace pellora {

// Draws up to three keys that can still be raised each time the panel opens, puts one on each
// button and turns a number key or the highlighted card into a pick. setting has to run first:
// without a player suggest offers nothing, and levelUpOpen then hides the panel again at once. A
// pick goes through ask, which hands it to the run's input if there is one and otherwise to
// choose. An index into offered is also the index of its button.
void upgradePopup::setting(PlayerCtrl& p, std::function<void()> c) {
    player = &p;
    close = std::move(c);
    candidates.reserve(toInt(SkillKeyList::present));
    offered.reserve(choiceCount);
    gameObject().SetActive(false);
}

void upgradePopup::levelUpOpen() {
    openCount += 1;
    // The highlight does not carry over from the last opening: -1 means no card is highlighted, so
    // the cards go back to their normal size too.
    keyFocus = -1;
    for (upBtn_instance* btn : upBtns)
        if (btn) btn->transform().setLocalScale({1, 1, 1});
    gameObject().SetActive(true);
    if (choicePage) choicePage->SetActive(true);
    suggest();
    if (offered.empty()) pressThrowBtn();
}

void upgradePopup::suggest() {
    candidates.clear();
    offered.clear();
    if (!player) return;
    for (int k = 0; k < toInt(SkillKeyList::present); ++k) {
        const auto key = static_cast<SkillKeyList>(k);
        const skillBase& rec = k <= toInt(SkillKeyList::spd)
                                   ? static_cast<const skillBase&>(player->Abils()[key])
                                   : player->Skills()[key];
        if (rec.chk_lvl()) candidates.push_back(key);
    }
    // Removing each drawn key from the pool keeps the offers distinct. With two candidates the
    // loop ends at two, and the third button is hidden below.
    while (offered.size() < choiceCount && !candidates.empty()) {
        const auto i = static_cast<std::size_t>(Random::Range(0, static_cast<int>(candidates.size())));
        offered.push_back(candidates[i]);
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(i));
    }
    for (std::size_t j = 0; j < choiceCount; ++j) {
        upBtn_instance* btn = upBtns[j];
        if (!btn) continue;
        btn->gameObject().SetActive(j < offered.size());
        if (j >= offered.size()) continue;
        const SkillKeyList key = offered[j];
        const int lvl =
            toInt(key) <= toInt(SkillKeyList::spd) ? player->Abils()[key].lvl : player->Skills()[key].lvl;
        btn->setBtn(
            key, lvl, [this](SkillKeyList k) { player->getSkill(k); }, [this] { pressThrowBtn(); });
    }
}

void upgradePopup::choose(std::size_t i) {
    if (!gameObject().activeSelf() || i >= offered.size()) return;
    if (upBtn_instance* btn = upBtns[i]) btn->selectSkill();
}

void upgradePopup::ask(std::size_t i) {
    if (input)
        input->request(ReplayInput::pick(i));
    else
        choose(i);
}

void upgradePopup::pressThrowBtn() {
    if (!gameObject().activeSelf()) return;
    // Hidden before close runs, so a second call, even one from within close, stops at the check
    // above.
    gameObject().SetActive(false);
    if (close) close();
}

void upgradePopup::Update() {
    if (light) light->setLocalRotation(light->localRotation() + 2);
    keys();
}

void upgradePopup::keys() {
    const Input& input = Engine::get().input();
    const int shown = static_cast<int>(offered.size());
    if (shown == 0) return;
    const Key numbers[] = {Key::Num1, Key::Num2, Key::Num3};
    for (int i = 0; i < shown && i < static_cast<int>(choiceCount); ++i)
        if (input.GetKeyDown(numbers[i])) {
            ask(static_cast<std::size_t>(i));
            return;
        }
    int focus = keyFocus;
    // From no highlight Right starts at card 0 and Left at the last; after that both wrap, so with
    // three cards Right from 2 gives (2 + 1) % 3 = 0.
    if (input.GetKeyDown(Key::Right) || input.GetKeyDown(Key::Down))
        focus = focus < 0 ? 0 : (focus + 1) % shown;
    if (input.GetKeyDown(Key::Left) || input.GetKeyDown(Key::Up))
        focus = focus < 0 ? shown - 1 : (focus + shown - 1) % shown;
    if (focus != keyFocus) {
        keyFocus = focus;
        for (std::size_t j = 0; j < choiceCount; ++j)
            if (upBtns[j]) {
                const float scale = static_cast<int>(j) == keyFocus ? kFocusScale : 1.0f;
                upBtns[j]->transform().setLocalScale({scale, scale, 1});
            }
    }
    if (keyFocus >= 0 && (input.GetKeyDown(Key::Return) || input.GetKeyDown(Key::Space)))
        ask(static_cast<std::size_t>(keyFocus));
}

} // namespace pellora
