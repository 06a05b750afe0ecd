// snowfallCtrl: falling flakes and fog.
#include "run/snowfallCtrl.h"

#include "platform/Random.h"
#include "platform/Renderer.h"
#include "platform/Time.h"

#include <cmath>

namespace pellora {

void snowfallCtrl::setIntensity(float master, float snow, float wind, float fog) {
    master_ = master;
    snow_ = snow;
    wind_ = wind;
    fog_ = fog;
}

// Scatters the flakes over the whole screen so that the snow starts in mid-fall, with sway phases
// spread over a full turn so that they do not swing together.
void snowfallCtrl::Awake() {
    for (Flake& f : flakes) {
        f.pos = {Random::Range(0.f, kReferenceWidth), Random::Range(0.f, kReferenceHeight)};
        f.speed = Random::Range(90.f, 220.f);
        f.size = Random::Range(10.f, 26.f);
        f.sway = Random::Range(0.f, 6.28f);
    }
}

// At master 1 this runs from 60 flakes at snow 0 to 180, the whole array, at snow 1.
int snowfallCtrl::visibleFlakes() const {
    return static_cast<int>(master_ * (60 + 120 * snow_));
}

void snowfallCtrl::Update() {
    const float dt = Time::deltaTime();
    const float drift = 40 + 700 * wind_;
    // Flakes beyond the visible count move too, so a rise in snow reveals ones already spread out.
    for (Flake& f : flakes) {
        f.sway += dt * 1.7f;
        f.pos.y += f.speed * (1 + snow_) * dt;
        f.pos.x += (std::sin(f.sway) * 30 + drift) * dt;
        // Subtracting keeps the overshoot: 35 below the bottom edge becomes 25 above the top,
        // still out of sight.
        if (f.pos.y > kReferenceHeight + 30) f.pos.y -= kReferenceHeight + 60;
        if (f.pos.x > kReferenceWidth + 30) f.pos.x -= kReferenceWidth + 60;
    }
}

void snowfallCtrl::draw(DrawContext& context) {
    if (master_ <= 0) return;
    if (fog_ > 0)
        context.renderer.fillRect({0, 0, kReferenceWidth, kReferenceHeight}, {1, 1, 1, 0.3f * fog_});
    if (!flake) return;
    const int n = visibleFlakes();
    for (int i = 0; i < n && i < maxFlakes; ++i) {
        const Flake& f = flakes[static_cast<std::size_t>(i)];
        const float s = f.size * (1 + 0.5f * snow_);
        SpriteDraw d;
        d.dst = {f.pos.x - s / 2, f.pos.y - s / 2, s, s};
        d.tint = {1, 1, 1, 0.85f * master_};
        context.renderer.drawSprite(flake, d);
    }
}

} // namespace pellora
