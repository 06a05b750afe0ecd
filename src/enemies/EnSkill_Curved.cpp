// EnSkill_Curved: the arc routine and the hand-over to the landing effect.
#include "enemies/EnSkill_Curved.h"

#include "enemies/EnCurvedEffBase.h"
#include "platform/GameObject.h"
#include "platform/SpriteRenderer.h"
#include "platform/Time.h"

#include <cmath>

namespace pellora {

// Flies a bullet along an arc over the straight ground line to a point, then hands over to the
// landing effect. operation stores the target and half the distance before it starts the routine
// that reads them. Landing hides bullet and shadow, which the reset at reuse shows again.
void EnSkill_Curved::whenInit() {
    render = bullet ? bullet->gameObject().GetComponent<SpriteRenderer>() : nullptr;
    if (eff && gs) eff->setting(*gs);
}

void EnSkill_Curved::whenRecycleInit() {
    if (bullet) bullet->gameObject().SetActive(true);
    if (shadow) shadow->SetActive(true);
    if (eff) eff->gameObject().SetActive(false);
    landed = false;
    height = 0;
}

void EnSkill_Curved::operation(Vector3 target, float addAngle) {
    targeting = true;
    setTarget(target, addAngle);
    StartCoroutine(arc(lookRotate, isHigh));
}

void EnSkill_Curved::setTarget(Vector3 target, float) {
    direct = target;
    dest = 0.5f * Vector3::distance(transform().position(), target);
}

Routine EnSkill_Curved::arc(bool spin, float high) {
    const Vector3 origin = transform().position();
    float t = 0;
    float w = 0;
    while (w < 1) {
        // A shot launched at its own feet lands at once.
        w = dest > 0 ? t * speed / dest : 1;
        float a = w;
        // The last hundredth is snapped to the end, so the shot lands exactly on the target with
        // height 0.
        if (w > 0.99f) {
            w = 1;
            a = 1;
        }
        transform().setPosition(Vector3::lerp(origin, direct, w));
        t += Time::deltaTime();
        if (spin && bullet) bullet->setLocalRotation(w * 360);
        // With dest 3, a = 0.5 gives sqrt(4 * 9 * 0.25) = 3, and both ends give 0. The clamp keeps
        // rounding from feeding the root a negative number.
        height = std::sqrt(std::fmax(0.0f, 4 * dest * dest * a * (1 - a)));
        if (render) render->setSortingOrder(height > 1 ? 11 : 8);
        if (bullet) bullet->setLocalPosition({0, 1.2f * height + high * (1 - w), -0.5f * height});
        if (w < 1) co_await nextStep();
    }
    co_await NextFrame{};
    if (bullet) bullet->gameObject().SetActive(false);
    if (shadow) shadow->SetActive(false);
    landed = true;
    if (!eff) {
        Destroy();
        co_return;
    }
    // The shot is released by this callback and not here, since its effect still needs dmg and the
    // place.
    eff->Init(dmg, landingKeep, [this] { Destroy(); });
}

void EnSkill_Curved::onPause(bool bl) {
    EnSkillControl::onPause(bl);
    if (eff) eff->onPause(bl);
}

} // namespace pellora
