// Voice rendering and mixing for the synthesiser.
#include "platform/audio/Synthesiser.h"

#include <algorithm>
#include <array>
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

// An envelope laid over one note, with its divisions done once.
class NoteEnvelope {
public:
    NoteEnvelope(const Envelope& e, double hold)
        : e_(e), hold_(hold), invAttack_(e.attack > 0 ? 1.0 / e.attack : 0),
          invDecay_(e.decay > 0 ? 1.0 / e.decay : 0), invRelease_(e.release > 0 ? 1.0 / e.release : 0),
          atHold_(held(hold)) {}

    // The level `t` seconds after the note started.
    float level(double t) const {
        if (t < hold_) return static_cast<float>(held(t));
        const double x = 1.0 - (t - hold_) * invRelease_;
        return invRelease_ == 0 || x <= 0 ? 0.0f : static_cast<float>(atHold_ * x * x);
    }

private:
    double held(double t) const {
        if (t < e_.attack) return t * invAttack_;
        if (t < e_.attack + e_.decay) {
            const double x = 1.0 - (t - e_.attack) * invDecay_;
            return e_.sustain + (1.0 - e_.sustain) * x * x;
        }
        return e_.sustain;
    }

    Envelope e_;
    double hold_, invAttack_, invDecay_, invRelease_, atHold_;
};

// One period of a sine, read with linear interpolation: much cheaper than std::sin per sample and
// far below what a listener could tell apart at the clip's 16-bit output.
class SineTable {
public:
    static constexpr int size = 4096;
    SineTable() {
        for (int i = 0; i <= size; ++i)
            values_[static_cast<std::size_t>(i)] = std::sin(2.0 * std::numbers::pi * i / size);
    }
    float operator()(float phase) const {
        const float at = phase * size;
        const auto i = static_cast<std::size_t>(at);
        const float frac = at - static_cast<float>(i);
        return values_[i] + frac * (values_[i + 1] - values_[i]);
    }

private:
    std::array<float, size + 1> values_{};
};

const SineTable sineTable;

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

    const NoteEnvelope envelope(in.envelope, note.hold);
    const double step = 1.0 / rate;
    double increment = note.pitch / rate;
    float phase = 0, filtered = 0, held = noise.next();
    for (std::int64_t i = 0; i < count; ++i, ++at) {
        if (at >= total) {
            if (!loop) break;
            at = 0;
        }
        const float raw = in.wave == Wave::noise ? held : oscillate(in.wave, phase, in.duty);
        filtered += smoothing * (raw - filtered);
        mix[static_cast<std::size_t>(at)] += filtered * gain * envelope.level(static_cast<double>(i) * step);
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
