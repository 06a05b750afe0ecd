// LandItem: what each of the four pick-ups does when the snowman touches it.
#include "world/LandItem.h"

#include "world/LandObject.h"

#include "foundation/IGameScene.h"
#include "foundation/ISnowman.h"
#include "foundation/gameValues.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/physics/Collider.h"

namespace pellora {

// Carries a pick-up from shown, through the snowman's touch, to hidden. OnTriggerEnter passes a
// "Player" collider's snowman to take, which picks the effect by temtype and then hides the
// picture and its trigger area together. A heal pack also starts a coroutine that ends in
// presentRespone, the same reset that Init uses. Init has to run first, because take returns at
// once until it has a scene.
void LandItem::Init(IGameScene& g, std::function<void()> equip) {
    gs = &g;
    getEquip = std::move(equip);
    presentRespone();
}

void LandItem::presentRespone() {
    // A pending regrowth is cancelled first; otherwise the timer of an earlier use could show an
    // item that has been taken since.
    if (regrowOwner && regrowing) regrowOwner->StopCoroutine(regrowing);
    regrowing = {};
    if (tem) tem->SetActive(true);
    if (area) area->setEnabled(true);
}

bool LandItem::Shown() const {
    return tem && tem->activeSelf();
}

void LandItem::hide() {
    if (tem) tem->SetActive(false);
    if (area) area->setEnabled(false);
}

void LandItem::OnTriggerEnter(Collider& other) {
    if (!other.CompareTag("Player")) return;
    ISnowman* player = other.gameObject().GetComponentInParent<ISnowman>();
    if (!player) Log::warn("누구냐 : {}", other.gameObject().name());
    take(player);
}

void LandItem::take(ISnowman* player) {
    if (!gs) return;
    switch (temtype) {
    case landtem::heal:
        if (player) player->getHealed(player->MaxHp() * gameValues::healpackVal);
        hide();
        regrow();
        break;
    case landtem::gem:
        gs->getGem();
        hide();
        break;
    case landtem::present:
        gs->getEquip();
        if (getEquip) getEquip();
        hide();
        break;
    case landtem::sward:
        // Returning before hide leaves the sword lying there for a snowman that is not the hero.
        if (!player || !player->IsHero()) return;
        player->setDeBuff(eBuff::att, 60, 2, BuffEffect::buffTermType::term);
        player->setDeBuff(eBuff::def, 60, 2, BuffEffect::buffTermType::term);
        hide();
        break;
    }
}

void LandItem::regrow() {
    if (regrowOwner && regrowing) regrowOwner->StopCoroutine(regrowing);
    // An item made off any land keeps its own timer.
    auto* land = gameObject().GetComponentInParent<LandObject>();
    regrowOwner = land ? static_cast<Behaviour*>(land) : this;
    regrowing = regrowOwner->StartCoroutine(regen());
}

Routine LandItem::regen() {
    co_await WaitForSeconds{regenTime};
    // The handle is cleared before presentRespone, which would otherwise stop the very routine
    // that is calling it.
    regrowing = {};
    presentRespone();
}

} // namespace pellora
