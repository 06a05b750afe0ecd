// ParticleEmitter: emission, motion and drawing of the particles; see ParticleEmitter.h.
//
// Particles live in one vector; a dead particle is replaced by the last one, so the order of the
// particles (and therefore of drawing) changes but no memory moves beyond the swap.
#include "ParticleEmitter.h"

#include "../anim/StepList.h"
#include "GameObject.h"
#include "ParticleSystem.h"

#include <algorithm>
#include <cmath>

namespace pellora {

namespace {

// The emitters' own seed sequence (splitmix64 steps), so emitters made in the same order get the
// same seeds in every run.
std::uint64_t nextSeed() {
    static std::uint64_t sequence = 0x5EED5EEDull;
    sequence += 0x9E3779B97F4A7C15ull;
    return sequence;
}

std::uint64_t splitmix(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

} // namespace

ParticleEmitter::~ParticleEmitter() {
    if (registered_)
        if (auto* system = findRunningSystem<ParticleSystem>()) system->emitters().remove(*this);
}

// An empty or reversed range returns low without drawing a number, so widening a fixed setting
// into a range shifts the later draws of a seeded emitter.
float ParticleEmitter::random(float low, float high) {
    if (high <= low) return low;
    if (!seeded_) {
        rng_ = settings.seed ? settings.seed : nextSeed();
        seeded_ = true;
    }
    // Keeps the top 24 bits, which a float holds exactly, so the unit runs from 0 up to but not
    // including 1.
    float unit = static_cast<float>(splitmix(rng_) >> 40) / static_cast<float>(1ull << 24);
    return low + (high - low) * unit;
}

void ParticleEmitter::Play() {
    playing_ = true;
    freshCycle_ = true;
    cycleTime_ = 0;
    emitDebt_ = 0;
}

void ParticleEmitter::Stop(bool clear) {
    playing_ = false;
    if (clear) Clear();
}

void ParticleEmitter::Emit(int count) {
    for (int i = 0; i < count; ++i)
        spawn(0);
}

// A steady emission holds rate times mean lifetime: rate 30 with lifetimes 4 to 6 gives 150.
// Particles already out are not subtracted, and spawn() drops what passes maxParticles.
void ParticleEmitter::Fill() {
    float meanLife = (settings.lifetimeMin + settings.lifetimeMax) / 2;
    int target = static_cast<int>(std::lround(settings.rate * meanLife));
    for (int i = 0; i < target; ++i)
        spawn(random(0, 1));
}

// ageShare is the share of its life the particle has already lived, 0 to 1, not seconds; 0 is a
// plain birth.
void ParticleEmitter::spawn(float ageShare) {
    const EmitterSettings& s = settings;
    const std::size_t cap = static_cast<std::size_t>(std::max(0, s.maxParticles));
    if (particles_.size() >= cap) return;
    if (particles_.capacity() < cap) particles_.reserve(cap);

    Vector2 offset;
    if (s.shape == EmitterShape::circle) {
        // The square root spreads births evenly over the disc; a plain random radius would crowd
        // them towards the centre.
        float angle = random(0, 360) * kDeg2Rad, r = s.radius * std::sqrt(random(0, 1));
        offset = {std::cos(angle) * r, std::sin(angle) * r};
    } else if (s.shape == EmitterShape::box) {
        offset = {random(-0.5f, 0.5f) * s.boxSize.x, random(-0.5f, 0.5f) * s.boxSize.y};
    }
    float heading = s.direction + random(-s.spread, s.spread);
    Vector2 velocity = Vector2::rotate({1, 0}, heading) * random(s.speedMin, s.speedMax);

    Particle p;
    // World particles take the emitter's position, turn and scale once, at birth, and do not
    // follow it afterwards. Local ones are stored untransformed, and draw() applies the current
    // transform each time.
    if (s.space == SimulationSpace::world) {
        const Transform& t = transform();
        Vector3 scale = t.lossyScale();
        p.position =
            t.position().xy() + Vector2::rotate({offset.x * scale.x, offset.y * scale.y}, t.rotation());
        velocity = Vector2::rotate(velocity, t.rotation());
    } else {
        p.position = offset;
    }
    // The floor keeps the age / lifetime division in draw() away from zero.
    p.lifetime = std::max(1e-3f, random(s.lifetimeMin, s.lifetimeMax));
    p.size = random(s.sizeMin, s.sizeMax);
    p.spin = random(s.spinMin, s.spinMax);
    p.rotation = random(0, 360);
    p.phase = random(0, 1);
    p.velocity = velocity;
    if (ageShare > 0) {
        // Placed where it would be after living that long (drift and sway are applied per frame).
        float age = ageShare * p.lifetime;
        p.age = age;
        // Constant acceleration in closed form: from rest under gravity -1, an age of 2 s gives an
        // offset of -2 and a velocity of -2. Drift is left out of the velocity because advance()
        // adds it separately.
        p.position += velocity * age + s.gravity * (0.5f * age * age) + s.drift * age;
        p.velocity += s.gravity * age;
        p.rotation += p.spin * age;
    }
    particles_.push_back(p);
}

void ParticleEmitter::advance(float seconds) {
    float dt = seconds * speed;
    // Written as a negation so NaN is rejected too. At speed 0 a pending prewarm or time-0 burst
    // also waits.
    if (!(dt > 0)) return;
    const EmitterSettings& s = settings;
    if (playing_ && freshCycle_ && s.prewarm) Fill();

    // Age and move.
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // i stays put, so the particle moved into this slot is aged and moved in this same
            // step.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.velocity += s.gravity * dt;
        p.position += (p.velocity + s.drift) * dt;
        p.rotation += p.spin * dt;
        ++i;
    }
    if (!playing_) return;

    // Emit: bursts crossed in this step, then the steady rate.
    float duration = s.duration > 0 ? s.duration : 1;
    float from = cycleTime_, to = cycleTime_ + dt;
    // A step covers the times after `from` up to and including `to`, so a burst on the boundary of
    // two steps fires once; only a fresh cycle includes its own start.
    for (const auto& b : s.bursts)
        if ((freshCycle_ ? b.time >= from : b.time > from) && b.time <= to) Emit(b.count);
    freshCycle_ = false;
    // The fraction left over is carried to the next step: rate 30 over 0.05 s makes 1.5, so one
    // particle is born and 0.5 stays owed.
    emitDebt_ += std::max(0.f, s.rate) * dt;
    int count = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(count);
    for (int i = 0; i < count; ++i)
        spawn(0);
    cycleTime_ = to;
    if (cycleTime_ >= duration) {
        if (!s.loop) {
            playing_ = false;
            return;
        }
        // The overshoot starts the new cycle: with duration 1, a time of 1.02 becomes 0.02. Bursts
        // up to there must fire here, since the next step only looks after that time.
        cycleTime_ = std::fmod(cycleTime_, duration);
        for (const auto& b : s.bursts)
            if (b.time <= cycleTime_) Emit(b.count);
    }
}

// Expects the keys in ascending t; a life outside them takes the nearest end colour. Between alpha
// 0 at t 0 and alpha 1 at t 0.12, a life of 0.06 gives alpha 0.5.
Color ParticleEmitter::colorAt(float life) const {
    const auto& keys = settings.colorOverLife;
    if (keys.empty()) return Color::white();
    if (life <= keys.front().t) return keys.front().color;
    for (std::size_t i = 1; i < keys.size(); ++i)
        if (life <= keys[i].t) {
            float span = keys[i].t - keys[i - 1].t;
            return span > 0 ? Color::lerp(keys[i - 1].color, keys[i].color, (life - keys[i - 1].t) / span)
                            : keys[i].color;
        }
    return keys.back().color;
}

void ParticleEmitter::draw(DrawContext& context) {
    if (particles_.empty()) return;
    const EmitterSettings& s = settings;
    const Transform& t = transform();
    const bool local = s.space == SimulationSpace::local;
    const Vector3 origin = t.position(), scale = t.lossyScale();
    const float turn = t.rotation();
    const float ppu = context.pixelsPerUnit();
    const float sizeScale = local ? std::fabs(scale.x) : 1.f;
    for (const Particle& p : particles_) {
        float life = p.age / p.lifetime;
        Color c = colorAt(life);
        if (c.a <= 0) continue;
        float size = p.size * (s.sizeStart + (s.sizeEnd - s.sizeStart) * life) * sizeScale * ppu;
        if (size < 0.5f) continue;
        Vector2 at = p.position;
        // Sway shifts only the drawn point, never the stored position, so it does not build up;
        // the random phase keeps particles from swinging in step.
        if (s.sway > 0 && s.swayFrequency > 0)
            at.x += s.sway * std::sin((p.age * s.swayFrequency + p.phase) * 2 * 3.14159265f);
        if (local) at = origin.xy() + Vector2::rotate({at.x * scale.x, at.y * scale.y}, turn);
        Vector2 screen = context.toScreen(Vector3(at));
        Rect dst{screen.x - size / 2, screen.y - size / 2, size, size};
        if (s.sprite) {
            SpriteDraw d;
            d.dst = dst;
            d.rotation = p.rotation;
            d.tint = c;
            context.renderer.drawSprite(s.sprite, d);
        } else {
            context.renderer.fillRect(dst, c);
        }
    }
}

void ParticleEmitter::OnEnable() {
    if (auto* system = runningSystem<ParticleSystem>()) {
        system->emitters().add(*this);
        registered_ = true;
    }
    // Without playOnAwake, the emitter resumes with the particles and playing state it had when
    // hidden.
    if (!settings.playOnAwake) return;
    Clear();
    Play();
}

void ParticleEmitter::OnDisable() {
    if (registered_)
        if (auto* system = findRunningSystem<ParticleSystem>()) system->emitters().remove(*this);
    registered_ = false;
}

} // namespace pellora
