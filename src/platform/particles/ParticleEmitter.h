// ParticleEmitter: emits, moves and draws particles (rate, bursts, lifetime, speed, size and
// colour over life, gravity, drift) in world or local space.
//
// Owned by its GameObject; it owns its particles in a pool sized to `maxParticles` (grown only when
// that setting grows, so the step does not allocate). Stepped by the ParticleSystem in
// FramePhase::animation on scaled time unless `useUnscaledTime`, times `speed` (0 freezes the
// particles in place). Draws in world space through the main camera.
//
// Randomness comes from the emitter's own generator, never from the game's Random, so showing an
// effect cannot change how a seeded run plays. Showing the object with `playOnAwake` clears and
// plays (full at once with `prewarm`); hiding it keeps its particles, frozen and unseen.
#pragma once

#include "../Drawable.h"
#include "EmitterSettings.h"

#include <cstdint>
#include <vector>

namespace pellora {

class ParticleEmitter : public Drawable {
public:
    struct Particle {
        Vector2 position, velocity; // world, or the emitter's local space
        float age = 0, lifetime = 1, size = 0.1f, rotation = 0, spin = 0, phase = 0;
    };

    ~ParticleEmitter() override;

    EmitterSettings settings;
    float speed = 1; // simulation rate; 0 freezes
    bool useUnscaledTime = false;

    // Starts a new cycle (the particles already out stay). Its bursts at time 0, and the fill of
    // `prewarm`, come with the next step, so settings made right after showing still count.
    void Play();
    // Stops emitting; with `clear` the particles go at once, otherwise they live out their lives.
    void Stop(bool clear = false);
    void Clear() { particles_.clear(); }
    // Emits `count` particles now (limited by maxParticles).
    void Emit(int count);
    // Adds the particles a steady emission would have out right now, with ages spread over their
    // lives, so an effect can start (or thicken) without a visible ramp.
    void Fill();
    bool isPlaying() const { return playing_; }
    std::size_t particleCount() const { return particles_.size(); }
    const std::vector<Particle>& particles() const { return particles_; }

    // ParticleSystem side.
    void advance(float seconds);
    void draw(DrawContext& context) override;

    void OnEnable() override;
    void OnDisable() override;

private:
    float random(float low, float high);
    void spawn(float age);
    Color colorAt(float life) const;

    std::vector<Particle> particles_;
    std::uint64_t rng_ = 0;
    bool seeded_ = false; // seeded on first use, so a seed set after AddComponent counts
    float cycleTime_ = 0;
    float emitDebt_ = 0;
    bool playing_ = false;
    bool freshCycle_ = false; // the next step starts the cycle: includes its time-0 bursts
    bool registered_ = false;
};

} // namespace pellora
