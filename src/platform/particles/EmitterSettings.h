// EmitterSettings: what a ParticleEmitter emits, as plain data a template fills in.
//
// Ranges are closed [min, max] and drawn per particle. Changes take effect at once for what is
// evaluated every frame (drift, colour and size over life, gravity, sprite) and for new particles
// otherwise (lifetime, speed, direction, birth size, spin).
#pragma once

#include "../Math.h"
#include "../Sprite.h"

#include <cstdint>
#include <vector>

namespace pellora {

enum class EmitterShape { point, circle, box };
enum class SimulationSpace { world, local };

struct ParticleBurst {
    float time = 0; // seconds into each cycle of the emitter
    int count = 0;
};

struct ColorKey {
    float t = 0; // share of the particle's life, 0..1
    Color color;
};

struct EmitterSettings {
    Sprite sprite; // empty draws plain squares

    // Emission.
    float duration = 1; // one cycle, in seconds; bursts repeat each cycle when looping
    bool loop = true;
    float rate = 10; // particles per second
    std::vector<ParticleBurst> bursts;
    int maxParticles = 200;

    // Birth.
    EmitterShape shape = EmitterShape::point;
    float radius = 0;  // circle
    Vector2 boxSize{}; // box, centred on the emitter
    float lifetimeMin = 1, lifetimeMax = 1;
    float speedMin = 1, speedMax = 1;
    float direction = 90, spread = 0;     // degrees counter-clockwise from +x; spread is the half angle
    float sizeMin = 0.1f, sizeMax = 0.1f; // world units
    float spinMin = 0, spinMax = 0;       // degrees per second

    // Over life.
    float sizeStart = 1, sizeEnd = 1;    // multipliers of the birth size, linear over life
    std::vector<ColorKey> colorOverLife; // empty is white; linear between keys
    Vector2 gravity{};                   // world units per second squared
    Vector2 drift{};                     // velocity added to every particle (wind), units per second
    float sway = 0, swayFrequency = 0;   // sideways wobble: amplitude in units, cycles per second

    SimulationSpace space = SimulationSpace::world;
    bool playOnAwake = true;
    bool prewarm = false;   // start full, as if it had been playing for a whole lifetime
    std::uint64_t seed = 0; // 0 takes the next seed of the emitters' own sequence
};

} // namespace pellora
