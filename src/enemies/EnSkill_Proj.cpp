// EnSkill_Proj: aiming, the flight routine and the hits of straight shots.
#include "enemies/EnSkill_Proj.h"

#include "foundation/IGameScene.h"
#include "foundation/ISnowman.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Tags.h"

#include <cmath>
#include <numbers>

namespace pellora {

namespace {
// Flies straight shots until their time runs out or a hit ends them. Both launch forms set
// targeting first, because setTarget reads its angle by that flag, and then start the flight
// routine. The course lives in the object's rotation for lookRotate shots and in target for the
// rest, and the flight combines the two every frame.
constexpr float toDegrees = 180.0f / std::numbers::pi_v<float>;
} // namespace

void EnSkill_Proj::whenInit() {
    lifeTime = shotType == EnShot::lightning ? 3.0f : 2.5f;
    // Inverse to the speed: at table speed 2 a 2.5 s shot flies 1.25 s, twice as fast. A speed of
    // zero or less falls back to 1 and avoids the division.
    lifeRate = tableSpeed() > 0 ? 1.0f / tableSpeed() : 1.0f;
    // Taken once from the template, since the owl's flight shrinks the object and each reuse has
    // to start from full size.
    baseScale = transform().localScale();
}

void EnSkill_Proj::whenRecycleInit() {
    transform().setLocalScale(baseScale);
}

void EnSkill_Proj::operation(Vector3 t, float addAngle) {
    targeting = true;
    setTarget(t, addAngle);
    StartCoroutine(flight());
}

void EnSkill_Proj::operation(float addAngle) {
    targeting = false;
    setTarget(Vector3{}, addAngle);
    StartCoroutine(flight());
}

void EnSkill_Proj::setTarget(Vector3 t, float addAngle) {
    if (!lookRotate) {
        target = t.normalized();
        return;
    }
    float bearing = addAngle;
    if (targeting) {
        const Vector3 d = t - transform().position();
        // The arguments are x, y and not y, x, so 0 is straight up: a target to the right, d = (1,
        // 0), gives 90, stored as rotation -90.
        bearing = std::atan2(d.x, d.y) * toDegrees + Random::Range(-addAngle, addAngle);
    }
    // Rotation counts counter-clockwise; the bearing turns clockwise from straight up.
    transform().setRotation(-bearing);
}

Routine EnSkill_Proj::flight() {
    float t = 0;
    const bool owl = shotType == EnShot::owl_shot;
    const float end = owl ? owlLife : lifeTime * lifeRate;
    while (isUse) {
        const float dt = Time::deltaTime();
        t += dt;
        const float turn = transform().rotation();
        if (owl) {
            transform().translate(Vector3{Vector2::rotate(target.xy(), turn)} * (speed * dt));
            target = Vector3{Vector2::rotate(target.xy(), owlCurl)};
            // At the end, t = 6, the factor is (12 - 6) / 12, so the feather finishes at half
            // size.
            transform().setLocalScale(baseScale * ((12 - t) / 12));
        } else {
            const Vector2 dir = lookRotate ? Vector2{0, 1} : target.xy();
            transform().translate(Vector3{Vector2::rotate(dir, turn)} * (speed * dt));
        }
        if (t > end) {
            Destroy();
            co_return;
        }
        co_await nextStep();
    }
}

void EnSkill_Proj::OnTriggerEnter(Collider& other) {
    if (other.CompareTag(Tags::player)) {
        if (player) player->getDamaged(dmg, false);
        if (triggDestroy) Destroy();
        return;
    }
    if (other.CompareTag(Tags::obstacle)) {
        if (gs) gs->makeEff(effAni::attack, transform().position());
        Destroy();
    }
}

} // namespace pellora
