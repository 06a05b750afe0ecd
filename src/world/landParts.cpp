// The trap's set-up and day scaling, the touch forwarding of blades and spikes, and the swamp.
#include "world/landParts.h"

#include "foundation/IGameScene.h"
#include "foundation/ISnowman.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Tags.h"

#include <cmath>

namespace pellora {

void baseRuinTrap::fixedInit(IGameScene& g) {
    gs = &g;
    player = g.Player();
    preInit();
    whenFixedInit();
    onTrap = false;
    whenRepeatInit();
}

void baseRuinTrap::repeatInit() {
    onTrap = false;
    whenRepeatInit();
}

void baseRuinTrap::scaleByDay() {
    Att_ = att * static_cast<float>(std::pow(1.2, gs ? gs->Day() : 0));
}

WaitUntil baseRuinTrap::armed() const {
    return WaitUntil{[this] { return onTrap && !(gs && gs->Pause()); }};
}

void baseRuinTrap::touched(ISnowman&) {}

void trapTouch::OnTriggerEnter(Collider& other) {
    if (!other.CompareTag(Tags::player)) return;
    ISnowman* snowman = other.gameObject().GetComponentInParent<ISnowman>();
    baseRuinTrap* trap = gameObject().GetComponentInParent<baseRuinTrap>();
    if (snowman && trap) trap->touched(*snowman);
}

void environmentObject::Init(IGameScene& g) {
    gs = &g;
    player = g.Player();
}

void environmentObject::OnTriggerEnter(Collider& other) {
    if (!other.CompareTag(Tags::player) || !player || bff) return;
    bff = player->setDeBuff(eBuff::speed, 1, slowFactor, BuffEffect::buffTermType::infinity);
}

void environmentObject::OnTriggerExit(Collider& other) {
    if (!other.CompareTag(Tags::player)) return;
    Log::info("늪에서 나옴");
    if (player) player->manualRemoveDeBuff(bff);
    bff = nullptr;
}

void environmentObject::OnDisable() {
    // A swamp hidden with its land while the snowman wades hears no exit: the slow goes with it.
    if (player && bff) player->manualRemoveDeBuff(bff);
    bff = nullptr;
}

} // namespace pellora
