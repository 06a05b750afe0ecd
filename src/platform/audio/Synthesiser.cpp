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
template <Wave W> float oscillate(float phase, float duty) {
    if constexpr (W == Wave::sine)
        return sineTable(phase);
    else if constexpr (W == Wave::square)
        return phase < duty ? 1.0f : -1.0f;
    else if constexpr (W == Wave::triangle)
        return phase < 0.25f ? 4.0f * phase : phase < 0.75f ? 2.0f - 4.0f * phase : 4.0f * phase - 4.0f;
    else
        return phase < 0.5f ? 2.0f * phase : 2.0f * phase - 2.0f;
}

// One voice's settings, worked out once before its samples.
struct Voice {
    std::int64_t count;  // samples it sounds for
    std::int64_t at;     // first sample in the clip
    double increment;    // phase per sample at the start
    double sweepStep;    // factor on the increment per sample while sweeping
    double sweepSamples; // samples the sweep lasts (0: none)
    float smoothing;     // low-pass coefficient (1: none)
    float gain;
    float duty;
};

// The sample loop, one instance per waveform so the inner loop has no waveform switch. The
// envelope is worked out exactly every `envelopeBlock` samples (a third of a millisecond) and drawn
// straight in between, which keeps its branches and double arithmetic out of the per-sample path.
constexpr std::int64_t envelopeBlock = 16;

template <Wave W>
void renderWave(const Voice& v, const NoteEnvelope& envelope, double secondsPerSample, bool loop,
                NoiseGenerator& noise, std::vector<float>& mix) {
    const auto total = static_cast<std::int64_t>(mix.size());
    double increment = v.increment;
    float phase = 0, filtered = 0, held = W == Wave::noise ? noise.next() : 0.0f;
    std::int64_t at = v.at;
    float level = envelope.level(0), slope = 0;
    for (std::int64_t i = 0; i < v.count; ++i, ++at) {
        if (at >= total) {
            if (!loop) break;
            at = 0;
        }
        if (i % envelopeBlock == 0) {
            level = envelope.level(static_cast<double>(i) * secondsPerSample);
            slope = (envelope.level(static_cast<double>(i + envelopeBlock) * secondsPerSample) - level) /
                    static_cast<float>(envelopeBlock);
        }
        float raw;
        if constexpr (W == Wave::noise)
            raw = held;
        else
            raw = oscillate<W>(phase, v.duty);
        filtered += v.smoothing * (raw - filtered);
        mix[static_cast<std::size_t>(at)] += filtered * v.gain * level;
        level += slope;
        phase += static_cast<float>(increment);
        if (phase >= 1.0f) {
            phase -= std::floor(phase);
            if constexpr (W == Wave::noise) held = noise.next();
        }
        if (static_cast<double>(i) < v.sweepSamples) increment *= v.sweepStep;
    }
}

void renderVoice(const Instrument& in, const Note& note, int sampleRate, bool loop, NoiseGenerator& noise,
                 std::vector<float>& mix) {
    const double rate = sampleRate;
    const auto total = static_cast<std::int64_t>(mix.size());
    const double sounding = soundingTime(in, note);
    Voice v{};
    v.count = static_cast<std::int64_t>(std::ceil(sounding * rate));
    v.at = std::llround(note.start * rate);
    if (loop)
        v.at %= total;
    else if (v.at >= total)
        return;

    const double sweepSamples = (in.sweepTime > 0 ? in.sweepTime : sounding) * rate;
    if (in.sweep != 1.0f && sweepSamples >= 1.0) {
        v.sweepSamples = sweepSamples;
        v.sweepStep = std::exp(std::log(static_cast<double>(in.sweep)) / sweepSamples);
    }
    v.increment = note.pitch / rate;
    v.smoothing =
        in.lowpass > 0 ? 1.0f - std::exp(-2.0f * std::numbers::pi_v<float> * in.lowpass / sampleRate) : 1.0f;
    v.gain = in.gain * note.gain;
    v.duty = in.duty;

    const NoteEnvelope envelope(in.envelope, note.hold);
    const double step = 1.0 / rate;
    switch (in.wave) {
    case Wave::sine:
        return renderWave<Wave::sine>(v, envelope, step, loop, noise, mix);
    case Wave::square:
        return renderWave<Wave::square>(v, envelope, step, loop, noise, mix);
    case Wave::triangle:
        return renderWave<Wave::triangle>(v, envelope, step, loop, noise, mix);
    case Wave::saw:
        return renderWave<Wave::saw>(v, envelope, step, loop, noise, mix);
    case Wave::noise:
        return renderWave<Wave::noise>(v, envelope, step, loop, noise, mix);
    }
}

} // namespace

std::size_t frameCount(const SoundRecipe& recipe, int sampleRate) {
    const double frames = recipe.length * sampleRate;
    return static_cast<std::size_t>(recipe.loop ? std::llround(frames) : std::ceil(frames));
}

AudioClip synthesise(const SoundRecipe& recipe, int sampleRate) {
    AudioClip clip;
    clip.name = recipe.name;
    clip.sampleRate = sampleRate;
    clip.samples.assign(frameCount(recipe, sampleRate), 0.0f);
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
