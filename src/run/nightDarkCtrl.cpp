// nightDarkCtrl: fades the night overlay in and out, honouring the run's pause.
#include "run/nightDarkCtrl.h"

#include "platform/GameObject.h"
#include "platform/SpriteRenderer.h"
#include "platform/Time.h"
#include "run/GameScene.h"

#include <algorithm>

namespace pellora {

void nightDarkCtrl::Init(GameScene& g) {
    gs = &g;
    if (overlay) overlay->gameObject().SetActive(false);
}

void nightDarkCtrl::startNight(float a) {
    if (!overlay) return;
    alpha = a;
    overlay->gameObject().SetActive(true);
    StopCoroutine(fade);
    fade = StartCoroutine(fadeIn());
}

void nightDarkCtrl::endNight() {
    if (!overlay) return;
    StopCoroutine(fade);
    fade = StartCoroutine(fadeOut());
}

Routine nightDarkCtrl::fadeIn() {
    // Nights keep darkening past 1 without limit; the overlay's opacity stops at 1.
    const float target = std::min(alpha, 1.0f);
    overlay->color = Color{1, 1, 1, 0};
    while (overlay->color.a < target) {
        co_await WaitUntil{[this] { return !gs || !gs->Pause(); }};
        overlay->color.a = std::min(target, overlay->color.a + Time::deltaTime() * alpha);
    }
}

Routine nightDarkCtrl::fadeOut() {
    while (overlay->color.a > 0) {
        co_await WaitUntil{[this] { return !gs || !gs->Pause(); }};
        overlay->color.a -= Time::deltaTime() * alpha;
    }
    overlay->gameObject().SetActive(false);
}

} // namespace pellora
