// walkDust: a puff that plays "dust" and frees itself after a second.
#include "run/walkDust.h"

#include "platform/Time.h"
#include "platform/anim/Animator.h"

namespace pellora {

void walkDust::init() {
    preInit();
    age = 0;
    if (ani) ani->SetTrigger("dust");
}

void walkDust::Destroy() {
    preDestroy();
}

void walkDust::onPause(bool bl) {
    if (ani) ani->setSpeed(bl ? 0.0f : 1.0f);
}

void walkDust::Update() {
    // A plain one-second timer kept here rather than in a routine: puffs come every 0.15 s of
    // walking, and a routine per puff would allocate in the frame loop.
    if (!isUse) return;
    age += Time::deltaTime();
    if (age >= lifetime) Destroy();
}

} // namespace pellora
