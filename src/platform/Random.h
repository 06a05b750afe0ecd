// Random: the one seedable generator of the engine (xoshiro256**, seeded through splitmix64).
//
// Integer ranges are half-open [low, high), real ranges closed [low, high], points of the unit
// disc uniform over its area. The sequence for a seed is the same on every machine and build,
// which the simulator, the replays and the scenario tests rely on.
//
// What is only seen (a shaking camera or widget, the scatter of flying coins) draws from
// ShowRandom instead: a stream of its own, so whether such a thing is drawn at all (reduced motion,
// the shared windows a game has and the simulator lacks) never moves the run's sequence.
#pragma once

#include "Math.h"

#include <cstdint>

namespace pellora {

class Random {
public:
    static void InitState(std::uint64_t seed);
    // A uniform integer in [low, high); low when high <= low.
    static int Range(int low, int high);
    // A uniform real in [low, high].
    static float Range(float low, float high);
    // A uniform real in [0, 1].
    static float value();
    // A uniform point of the unit disc.
    static Vector2 insideUnitCircle();
    static std::uint64_t next();

private:
    static inline std::uint64_t s_[4] = {0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull, 0x94D049BB133111EBull,
                                         0x2545F4914F6CDD1Dull};
};

class ShowRandom {
public:
    // A uniform real in [low, high].
    static float Range(float low, float high);
    // A uniform point of the unit disc.
    static Vector2 insideUnitCircle();

private:
    static inline std::uint64_t s_[4] = {0x2545F4914F6CDD1Dull, 0x94D049BB133111EBull, 0xBF58476D1CE4E5B9ull,
                                         0x9E3779B97F4A7C15ull};
};

} // namespace pellora
