/*
 * Two separate streams share one step function, xoshiro, each with its own four words of state.
 * Integers come from a whole 64-bit step, reals from its top 24 bits, and disc points from pairs
 * of reals. InitState reseeds Random only; ShowRandom keeps its fixed start.
 */
#include "Random.h"

namespace pellora {

namespace {
std::uint64_t rotl(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}
std::uint64_t splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
std::uint64_t xoshiro(std::uint64_t (&s)[4]) {
    const std::uint64_t result = rotl(s[1] * 5, 7) * 9;
    const std::uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotl(s[3], 45);
    return result;
}
// 24 random bits over 2^24 - 1 steps, so both 0 and 1 can come out.
float unit(std::uint64_t bits) {
    return static_cast<float>(bits >> 40) / 16777215.0f;
}
// Points of the square outside the disc are drawn again, which keeps the spread even; the number
// of steps taken therefore varies.
Vector2 inDisc(std::uint64_t (&s)[4]) {
    while (true) {
        float x = unit(xoshiro(s)) * 2 - 1, y = unit(xoshiro(s)) * 2 - 1;
        if (x * x + y * y <= 1) return {x, y};
    }
}
} // namespace

void Random::InitState(std::uint64_t seed) {
    for (auto& s : s_)
        s = splitmix(seed);
}

std::uint64_t Random::next() {
    return xoshiro(s_);
}

int Random::Range(int low, int high) {
    if (high <= low) return low;
    // Subtracting in 64 bits keeps a range wider than an int from overflowing.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(high) - low);
    // Rejection keeps every value equally likely.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    // limit is a multiple of span: for span 10 the top 6 values are redrawn, leaving each
    // remainder equally likely.
    std::uint64_t r;
    do
        r = next();
    while (r >= limit);
    return static_cast<int>(low + static_cast<std::int64_t>(r % span));
}

float Random::value() {
    return unit(next());
}

float Random::Range(float low, float high) {
    return low + (high - low) * value();
}

Vector2 Random::insideUnitCircle() {
    return inDisc(s_);
}

float ShowRandom::Range(float low, float high) {
    return low + (high - low) * unit(xoshiro(s_));
}

Vector2 ShowRandom::insideUnitCircle() {
    return inDisc(s_);
}

} // namespace pellora
