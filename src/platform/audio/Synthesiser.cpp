// Voice rendering and mixing for the synthesiser.
#include "platform/audio/Synthesiser.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace pellora {

namespace {

struct NoiseGenerator {
    std::uint32_t state;
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) * (2.0f / 4294967295.0f) - 1.0f;
    }
};

// The envelope's level `t` seconds after the note started.
float envelopeLevel(const Envelope& e, double hold, double t) {
    const auto held = [&](double at) -> double {
        if (at < e.attack) return at / e.attack;
        if (at < e.attack + e.decay) {
            const double x = 1.0 - (at - e.attack) / e.decay;
            return e.sustain + (1.0 - e.sustain) * x * x;
        }
        return e.sustain;
    };
    if (t < hold) return static_cast<float>(held(t));
    if (e.release <= 0) return 0.0f;
    const double x = 1.0 - (t - hold) / e.release;
    return x <= 0 ? 0.0f : static_cast<float>(held(hold) * x * x);
}

// Phase in [0, 1) to a waveform that starts at 0 (or at its high level, for the square).
float oscillate(Wave wave, float phase, float duty) {
    switch (wave) {
    case Wave::sine:
        return std::sin(2.0f * std::numbers::pi_v<float> * phase);
    case Wave::square:
        return phase < duty ? 1.0f : -1.0f;
    case Wave::triangle:
        return phase < 0.25f ? 4.0f * phase : phase < 0.75f ? 2.0f - 4.0f * phase : 4.0f * phase - 4.0f;
    case Wave::saw:
        return phase < 0.5f ? 2.0f * phase : 2.0f * phase - 2.0f;
    case Wave::noise:
        break;
    }
    return 0.0f;
}

void renderVoice(const Instrument& in, const Note& note, int sampleRate, bool loop, NoiseGenerator& noise,
                 std::vector<float>& mix) {
    const double rate = sampleRate;
    const auto total = static_cast<std::int64_t>(mix.size());
    const auto count = static_cast<std::int64_t>(std::ceil(soundingTime(in, note) * rate));
    std::int64_t at = std::llround(note.start * rate);
    if (loop)
        at %= total;
    else if (at >= total)
        return;

    const double sweepSamples = (in.sweepTime > 0 ? in.sweepTime : soundingTime(in, note)) * rate;
    const bool sweeping = in.sweep != 1.0f && sweepSamples >= 1.0;
    const double sweepStep =
        sweeping ? std::exp(std::log(static_cast<double>(in.sweep)) / sweepSamples) : 1.0;
    const float smoothing =
        in.lowpass > 0 ? 1.0f - std::exp(-2.0f * std::numbers::pi_v<float> * in.lowpass / sampleRate) : 1.0f;
    const float gain = in.gain * note.gain;

    double increment = note.pitch / rate;
    float phase = 0, filtered = 0, held = noise.next();
    for (std::int64_t i = 0; i < count; ++i, ++at) {
        if (at >= total) {
            if (!loop) break;
            at = 0;
        }
        const float raw = in.wave == Wave::noise ? held : oscillate(in.wave, phase, in.duty);
        filtered += smoothing * (raw - filtered);
        mix[static_cast<std::size_t>(at)] +=
            filtered * gain * envelopeLevel(in.envelope, note.hold, static_cast<double>(i) / rate);
        phase += static_cast<float>(increment);
        if (phase >= 1.0f) {
            phase -= std::floor(phase);
            if (in.wave == Wave::noise) held = noise.next();
        }
        if (sweeping && static_cast<double>(i) < sweepSamples) increment *= sweepStep;
    }
}

} // namespace

AudioClip synthesise(const SoundRecipe& recipe, int sampleRate) {
    AudioClip clip;
    clip.name = recipe.name;
    clip.sampleRate = sampleRate;
    const double frames = recipe.length * sampleRate;
    clip.samples.assign(static_cast<std::size_t>(recipe.loop ? std::llround(frames) : std::ceil(frames)),
                        0.0f);
    if (clip.samples.empty()) return clip;

    NoiseGenerator noise{recipe.seed};
    for (const Note& note : recipe.notes)
        renderVoice(recipe.instruments[static_cast<std::size_t>(note.instrument)], note, sampleRate,
                    recipe.loop, noise, clip.samples);

    float loudest = 0;
    for (float s : clip.samples)
        loudest = std::max(loudest, std::abs(s));
    if (loudest > 0) {
        const float scale = recipe.peak / loudest;
        for (float& s : clip.samples)
            s *= scale;
    }
    return clip;
}

} // namespace pellora
