// upgradePopup: opening the level-up panel, drawing its offer and taking a choice.
#include "run/upgradePopup.h"

#include "foundation/EnumHelper.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "player/PlayerCtrl.h"
#include "run/upBtn_instance.h"

namespace pellora {

void upgradePopup::setting(PlayerCtrl& p, std::function<void()> c) {
    player = &p;
    close = std::move(c);
    candidates.reserve(toInt(SkillKeyList::present));
    offered.reserve(choiceCount);
    gameObject().SetActive(false);
}

void upgradePopup::levelUpOpen() {
    openCount += 1;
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

void upgradePopup::pressThrowBtn() {
    if (!gameObject().activeSelf()) return;
    gameObject().SetActive(false);
    if (close) close();
}

void upgradePopup::Update() {
    if (light) light->setLocalRotation(light->localRotation() + 2);
}

} // namespace pellora
