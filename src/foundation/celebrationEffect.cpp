/*
 * Switches three optional effect objects as a set: both celebrations and the closing call write
 * all three, so nothing is left over from the one shown before.
 */
#include "foundation/celebrationEffect.h"

#include "platform/GameObject.h"

namespace pellora {

void celebrationEffect::setFire(bool on) {
    if (Fire) Fire->SetActive(on);
}
void celebrationEffect::setFeather(bool on) {
    if (Feather) Feather->SetActive(on);
}
void celebrationEffect::setFirecrumb(bool on) {
    if (Firecrumb) Firecrumb->SetActive(on);
}

void celebrationEffect::whenPurchase() {
    gameObject().SetActive(true);
    setFire(true);
    setFeather(true);
    setFirecrumb(false);
}

void celebrationEffect::whenNewResult() {
    gameObject().SetActive(true);
    setFire(false);
    setFeather(false);
    setFirecrumb(true);
}

// Turns off only the effects; the window's own object stays active.
void celebrationEffect::allClose() {
    setFire(false);
    setFeather(false);
    setFirecrumb(false);
}

} // namespace pellora
