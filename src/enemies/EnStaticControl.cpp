// EnStaticControl: the phases of the rings of fire and their contacts.
#include "enemies/EnStaticControl.h"

#include "foundation/ISnowman.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Tags.h"

#include <cmath>

namespace pellora {

// Plays a ring of fires that spreads outward by reusing two sets of objects. The offsets of the
// first set are recorded once and serve both sets, multiplied by a growing factor around home. A
// launch stores home before it starts the routine, because every placement is counted from there.
void EnStaticControl::whenInit() {
    for (int i = 0; i < fireCount; ++i)
        vec[static_cast<std::size_t>(i)] = fires0[static_cast<std::size_t>(i)]
                                               ? fires0[static_cast<std::size_t>(i)]->localPosition()
                                               : Vector3{};
}

void EnStaticControl::operation(Vector3, float addAngle) {
    operation(addAngle);
}

void EnStaticControl::operation(float) {
    home = transform().position();
    StartCoroutine(fire());
}

void EnStaticControl::place(const std::array<Transform*, fireCount>& ring, float factor) {
    // An offset of (2, 0) with factor 3 puts the fire at home + (6, 0); empty slots are skipped.
    for (std::size_t i = 0; i < ring.size(); ++i)
        if (ring[i]) ring[i]->setPosition(home + vec[i] * factor);
}

void EnStaticControl::scale(const std::array<Transform*, fireCount>& ring, float s) {
    for (Transform* f : ring)
        if (f) f->setLocalScale({s, s, 1});
}

Routine EnStaticControl::fire() {
    if (circles[0]) circles[0]->SetActive(true);
    if (circles[1]) circles[1]->SetActive(false);
    // A previous run left this ring at its farthest distance, so it is brought back to the base
    // offsets.
    place(fires0, 1);
    scale(fires1, 0);

    // Phase 0 grows the first ring; phases 1..10 swap rings outward; phase 11 shrinks the last.
    float maxSize = 0;
    float distance = 1;
    for (int phase = 0; phase < steps + 2; ++phase) {
        const std::array<Transform*, fireCount>* growing = nullptr;
        const std::array<Transform*, fireCount>* shrinking = nullptr;
        // Kept before maxSize grows, so the shrinking ring starts from the size it really has: in
        // phase 1 the old ring goes from 1 to 0 while the new one grows to 1.05.
        float oldSize = maxSize;
        if (phase == 0) {
            growing = &fires0;
            maxSize = 1;
        } else if (phase <= steps) {
            if (phase == 1 && circles[1]) circles[1]->SetActive(true);
            // Odd phases grow fires1 and even ones fires0. Phase 10 therefore ends on fires0,
            // which phase 11 shrinks; this holds only while steps is even.
            const bool even = (phase - 1) % 2 == 0;
            growing = even ? &fires1 : &fires0;
            shrinking = even ? &fires0 : &fires1;
            maxSize += 0.05f;
            distance += 1;
            place(*growing, distance);
        } else {
            shrinking = &fires0;
        }
        float c = 0;
        while (true) {
            if (growing) scale(*growing, maxSize * c);
            if (shrinking) scale(*shrinking, oldSize * (1 - c));
            if (c >= 1) break;
            co_await nextStep();
            // The clamp makes the last pass draw exactly c = 1, so rings end at full size and at
            // zero whatever the frame length.
            c = std::fmin(1.0f, c + Time::deltaTime() * phaseRate);
        }
    }
    if (circles[0]) circles[0]->SetActive(false);
    Destroy();
}

void EnStaticControl::OnTriggerEnter(Collider& other) {
    if (!other.CompareTag(Tags::player) || !player) return;
    player->getDamaged(dmg, false);
}

} // namespace pellora
