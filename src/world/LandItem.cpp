// LandItem: what each of the four pick-ups does when the snowman touches it.
#include "world/LandItem.h"

#include "foundation/gameValues.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/physics/Collider.h"
#include "player/PlayerCtrl.h"
#include "run/GameScene.h"

namespace pellora {

void LandItem::Init(GameScene& g, std::function<void()> equip) {
    gs = &g;
    getEquip = std::move(equip);
    presentRespone();
}

void LandItem::presentRespone() {
    StopAllCoroutines();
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
    PlayerCtrl* player = other.gameObject().GetComponentInParent<PlayerCtrl>();
    if (!player) Log::warn("누구냐 : {}", other.gameObject().name());
    take(player);
}

void LandItem::take(PlayerCtrl* player) {
    if (!gs) return;
    switch (temtype) {
    case landtem::heal:
        if (player) player->getHealed(player->MaxHp() * gameValues::healpackVal);
        hide();
        StartCoroutine(regen());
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
        if (!player || !player->IsHero()) return;
        player->setDeBuff(eBuff::att, 60, 2, BuffEffect::buffTermType::term);
        player->setDeBuff(eBuff::def, 60, 2, BuffEffect::buffTermType::term);
        hide();
        break;
    }
}

Routine LandItem::regen() {
    co_await WaitForSeconds{regenTime};
    presentRespone();
}

} // namespace pellora
