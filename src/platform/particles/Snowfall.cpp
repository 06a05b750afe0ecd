// Snowfall: the three weather layers and how the four intensities drive them; see Snowfall.h.
//
// The numbers are tuned for the run's camera (16 units tall): at master 1 about 150 light flakes
// are out (a third of them in view), the blizzard adds about 750 larger, faster ones, and fog is a
// dozen slow banks.
#include "Snowfall.h"

#include "Camera.h"
#include "GameObject.h"
#include "ParticleEmitter.h"
#include "Resources.h"

#include <cmath>

namespace pellora {

namespace {

constexpr float kFlakeRate = 30, kHeavyRate = 220, kFogRate = 1.2f;
constexpr float kFlakeWind = 3.5f, kHeavyWind = 6, kFogWind = 1.5f;
constexpr float kMargin = 1; // world units of weather beyond each edge of the view

// Fades in, holds, fades out.
std::vector<ColorKey> fadeInOut(float peak) {
    return {{0, Color(1, 1, 1, 0)},
            {0.12f, Color(1, 1, 1, peak)},
            {0.8f, Color(1, 1, 1, peak)},
            {1, Color(1, 1, 1, 0)}};
}

ParticleEmitter* makeLayer(GameObject& parent, const char* name, int order, const EmitterSettings& settings) {
    GameObject* layer = GameObject::Create(name, &parent);
    auto* emitter = layer->AddComponent<ParticleEmitter>();
    emitter->settings = settings;
    emitter->setSortingOrder(order);
    return emitter;
}

} // namespace

void Snowfall::Awake() {
    Sprite flake = Resources::LoadSprite("particles/snowflake");
    EmitterSettings base;
    base.shape = EmitterShape::box;
    base.direction = 270;
    base.prewarm = true;

    EmitterSettings flakes = base;
    flakes.sprite = flake;
    flakes.lifetimeMin = 4, flakes.lifetimeMax = 6;
    flakes.speedMin = 0.9f, flakes.speedMax = 1.6f;
    flakes.spread = 8;
    flakes.sizeMin = 0.1f, flakes.sizeMax = 0.22f;
    flakes.spinMin = -40, flakes.spinMax = 40;
    flakes.sway = 0.25f, flakes.swayFrequency = 0.3f;
    flakes.colorOverLife = fadeInOut(0.9f);
    flakes.maxParticles = 500;
    flakes_ = makeLayer(gameObject(), "flakes", 1000, flakes);

    EmitterSettings heavy = base;
    heavy.sprite = flake;
    heavy.lifetimeMin = 2.8f, heavy.lifetimeMax = 4;
    heavy.speedMin = 2.4f, heavy.speedMax = 4;
    heavy.spread = 5;
    heavy.sizeMin = 0.16f, heavy.sizeMax = 0.34f;
    heavy.spinMin = -90, heavy.spinMax = 90;
    heavy.sway = 0.15f, heavy.swayFrequency = 0.6f;
    heavy.colorOverLife = fadeInOut(1);
    heavy.maxParticles = 1200;
    heavy_ = makeLayer(gameObject(), "heavy", 1001, heavy);

    EmitterSettings fog = base;
    fog.sprite = Resources::LoadSprite("particles/fog");
    fog.lifetimeMin = 8, fog.lifetimeMax = 12;
    fog.speedMin = 0.05f, fog.speedMax = 0.25f;
    fog.direction = 0, fog.spread = 180;
    fog.sizeMin = 5, fog.sizeMax = 9;
    fog.sizeStart = 0.8f, fog.sizeEnd = 1.2f;
    fog.colorOverLife = fadeInOut(0.35f);
    fog.maxParticles = 40;
    fogBanks_ = makeLayer(gameObject(), "fog", 999, fog);

    apply();
}

void Snowfall::setIntensities(float master, float snow, float wind, float fog) {
    master_ = clamp01(master);
    snow_ = clamp01(snow);
    wind_ = clamp01(wind);
    fog_ = clamp01(fog);
    apply();
}

void Snowfall::setMaster(float value) {
    setIntensities(value, snow_, wind_, fog_);
}
void Snowfall::setSnow(float value) {
    setIntensities(master_, value, wind_, fog_);
}
void Snowfall::setWind(float value) {
    setIntensities(master_, snow_, value, fog_);
}
void Snowfall::setFog(float value) {
    setIntensities(master_, snow_, wind_, value);
}

void Snowfall::apply() {
    if (!flakes_) return; // before Awake: the values are applied when the layers exist
    flakes_->settings.rate = kFlakeRate * master_;
    heavy_->settings.rate = kHeavyRate * master_ * snow_;
    fogBanks_->settings.rate = kFogRate * master_ * fog_;
    // Wind also slants the fall a little, so strong wind reads even on still frames.
    flakes_->settings.drift = {kFlakeWind * wind_, 0};
    heavy_->settings.drift = {kHeavyWind * wind_, -wind_};
    fogBanks_->settings.drift = {kFogWind * wind_, 0};
    follow(); // the birth boxes lean into the new wind
}

void Snowfall::follow() {
    const Camera* camera = Camera::main();
    Vector2 half = camera ? camera->halfExtents() : Vector2{kReferenceWidth / kReferenceHeight * 8, 8};
    if (camera) transform().setPosition(Vector3(camera->transform().position().xy()));
    // Flakes are born over the view and as far above and upwind of it as they travel in half a
    // life, so the view holds an even density rather than an empty top and upwind edge.
    for (ParticleEmitter* e : {flakes_, heavy_, fogBanks_}) {
        const EmitterSettings& s = e->settings;
        float life = (s.lifetimeMin + s.lifetimeMax) / 2;
        Vector2 heading = s.spread >= 180 ? Vector2{} : Vector2::rotate({1, 0}, s.direction);
        Vector2 travel = (heading * ((s.speedMin + s.speedMax) / 2) + s.drift) * life;
        float grow = e == fogBanks_ ? s.sizeMax : 0; // fog banks are large: let them start off screen
        e->settings.boxSize = {2 * (half.x + kMargin) + std::fabs(travel.x) + grow,
                               2 * (half.y + kMargin) + std::fabs(travel.y) + grow};
        e->transform().setLocalPosition({-travel.x / 2, -travel.y / 2});
    }
}

void Snowfall::LateUpdate() {
    follow();
}

} // namespace pellora
