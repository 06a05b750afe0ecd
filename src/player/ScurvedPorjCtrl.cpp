// ScurvedPorjCtrl: the arcs, the second hop and the landing of the snowman's shells.
#include "player/ScurvedPorjCtrl.h"

#include "foundation/EnumHelper.h"
#include "foundation/IGameScene.h"
#include "foundation/UserGameData.h"
#include "foundation/gameValues.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/SpriteRenderer.h"
#include "platform/Time.h"
#include "player/secondEffCtrl.h"

#include <algorithm>
#include <cmath>

namespace pellora {

void ScurvedPorjCtrl::whenFixedInit() {
    if (!bombSp && bomb) bombSp = bomb->GetComponent<SpriteRenderer>();
    if (eff) eff->setting(*gs, player);
}

// Half the distance serves as the arc's radius. It is measured from the current position, so the
// shell must be placed before this call, and repeatInit must come after it because the flight
// reads both values.
void ScurvedPorjCtrl::setTarget(Vector3 target, float, bool) {
    direct = target;
    dest = 0.5f * Vector3::distance(target, transform().position());
}

void ScurvedPorjCtrl::repeatInit(float d, float, float s, float k) {
    dmg = d;
    keep = k;
    speed = gameValues::defaultCurvProjSpeed * s;
    preInit();
    // An earlier landing left the bomb and shadow hidden, so a reused shell shows and re-centres
    // them before it flies again.
    if (bomb) {
        bomb->SetActive(true);
        bomb->transform().setLocalPosition({});
        bomb->transform().setLocalRotation(0);
    }
    if (eff) eff->gameObject().SetActive(false);
    if (shadow) shadow->SetActive(true);
    switch (skillType) {
    case SkillKeyList::snowbomb:
        StartCoroutine(twoHopArc());
        return;
    case SkillKeyList::poison:
    case SkillKeyList::blackhole:
        StartCoroutine(oneArc(false));
        return;
    case SkillKeyList::mine:
    case SkillKeyList::present:
        StartCoroutine(oneArc(true));
        return;
    default:
        Log::error("잘못된 요청 : {}/{}", gameObject().name(), EnumHelper::EnumToString(skillType));
        return;
    }
}

// Moves the shell along the ground while the bomb child rises above it. The progress w runs from 0
// to 1 in 1 / rate seconds, and the height 2 x radius x sqrt(w(1 - w)) draws a half circle when
// radius is half the distance. For a throw of 4 the radius is 2: the height is about 1.73 at w =
// 0.25 and peaks at 2 halfway.
Routine ScurvedPorjCtrl::hop(Vector3 to, float rate, float radius, bool spin, bool changeOrder) {
    const Vector3 origin = transform().position();
    float t = 0;
    while (true) {
        const float w = t * rate;
        transform().setPosition(Vector3::lerp(origin, to, std::clamp(w, 0.0f, 1.0f)));
        t += Time::deltaTime();
        const float root = 4 * radius * radius * w * (1 - w);
        // Past w = 1 the root turns negative and has no height, so the bomb keeps its last one
        // until the loop ends.
        if (root >= 0 && bomb) {
            const float h = std::sqrt(root);
            if (changeOrder && bombSp) bombSp->setSortingOrder(h > 1 ? highOrder : lowOrder);
            bomb->transform().setLocalPosition({0, h, -0.5f * h});
        }
        if (spin && bomb) bomb->transform().setLocalRotation(-std::min(w, 1.0f) * 360);
        if (w > 1) break;
        co_await WaitUntil{[this] { return running(); }};
    }
    // Sets the bomb down, since the last step inside the arc may have left it in the air.
    if (bomb) bomb->transform().setLocalPosition({});
    co_await NextFrame{};
}

Routine ScurvedPorjCtrl::oneArc(bool spin) {
    // The rate speed / dest makes the flight last dest / speed seconds, so longer throws take
    // longer at the same ground speed.
    playShotSound();
    // A target on the launch point gives no arc to fly: the shell lands where it is.
    if (dest > 1e-4f) co_await hop(direct, speed / dest, dest, spin, true);
    bombExplored();
}

Routine ScurvedPorjCtrl::twoHopArc() {
    playShotSound();
    const Vector3 origin = transform().position();
    // The direction is taken before the first hop, because afterwards the shell stands on the
    // target and the difference is gone. The second hop carries on 0.5 further in 1 / 2.0 = 0.5 s,
    // with half that length, 0.25, as its radius.
    const Vector3 b = (direct - origin).normalized() * 0.5f;
    if (dest > 1e-4f) co_await hop(direct, speed / dest, dest, false, true);
    co_await hop(transform().position() + b, 2.0f, 0.25f, false, false);
    bombExplored();
}

void ScurvedPorjCtrl::bombExplored() {
    if (bomb) bomb->SetActive(false);
    if (shadow) shadow->SetActive(false);
    if (skillType == SkillKeyList::mine) {
        // The mine skin's factor; a snowman without it keeps the skill's own damage.
        const UserGameData* user = gs ? gs->profile() : nullptr;
        const float factor = user ? user->SkinFval(skinFvalue::mine) : 0.0f;
        // repeatInit sets dmg anew for each throw, so the factor does not pile up on a reused
        // shell.
        if (factor > 0) dmg = dmg * factor;
    }
    if (!eff) return;
    // The shell's object must outlive the landing: it is given up only when the effect calls back.
    eff->Init(dmg, keep, [this] { Destroy(); });
}

void ScurvedPorjCtrl::onPause(bool bl) {
    // The flight holds itself through running() in hop, so only the landing effect has to be told.
    if (eff) eff->onPause(bl);
}

} // namespace pellora
