// SpetCtrl: the pet's appearance, its third-level draw and its walk after the snowman.
#include "player/SpetCtrl.h"

#include "foundation/IGameScene.h"
#include "foundation/ISnowman.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/SpriteRenderer.h"
#include "platform/Time.h"
#include "platform/anim/Animator.h"

#include <algorithm>

namespace pellora {

// Keeps the pet hidden and still until the first skill level places it on the player, then moves
// it a little in each unpaused frame. Init comes first, because Update does nothing without the
// run and the player it supplies. The callback it stores is called by appear when the third
// level's draw succeeds.
void SpetCtrl::Init(IGameScene& g, std::function<void()> up) {
    gs = &g;
    player = g.Player();
    maxup = std::move(up);
    isUse = false;
    boosted = false;
    gameObject().SetActive(false);
}

void SpetCtrl::appear(int lvl) {
    if (lvl == 1) {
        isUse = true;
        if (player) transform().setPosition(player->position());
        gameObject().SetActive(true);
        if (ani) ani->SetTrigger("standard");
        return;
    }
    if (lvl != 3) return;
    // Only a draw of 0 passes. The other values return here, so boosted stays false and maxup is
    // not called.
    if (Random::Range(0, 10) != 0) {
        if (ani) ani->SetTrigger("up0");
        return;
    }
    if (ani) ani->SetTrigger("up1");
    boosted = true;
    if (maxup) maxup();
}

void SpetCtrl::Update() {
    if (!isUse || !player || !gs || gs->Pause()) return;
    const Vector3 at = transform().position();
    const Vector3 to = player->position() - at;
    const float d = to.magnitude();
    if (d <= followGap) return;
    const float step = followSpeed * Time::deltaTime();
    // The step is capped at d so the pet cannot overshoot, and d is above followGap here, so the
    // division is never by zero. With d = 2 and a 0.02 s frame, step is 0.06 and the pet covers
    // 0.03 of the offset.
    transform().setPosition(at + to * (std::min(step, d) / d));
    // The rabbit is drawn facing left: mirrored while the snowman is to its right.
    if (render) render->flipX = to.x > 0;
}

void SpetCtrl::onPause(bool bl) {
    if (ani) ani->setSpeed(bl ? 0.0f : 1.0f);
}

Vector3 SpetCtrl::Pos() const {
    return transform().position() + mouth;
}

} // namespace pellora
