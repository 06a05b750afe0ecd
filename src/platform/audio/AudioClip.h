// AudioClip: a sound as mono PCM samples in -1..1 at its own sample rate.
//
// Clips are made once (synthesised from recipes at start-up) and then only read, so they are
// shared as `ClipPtr` between the game, which picks what to play, and the device, which keeps its
// converted copy for as long as it holds the pointer. Samples stay floating point: the synthesiser
// mixes in float and each device converts once into its own output format. A clip made while the
// device is one nobody hears has no samples, only the length it would have (`unheardFrames`): it
// is timed like the real one and costs no synthesis.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace pellora {

struct AudioClip {
    static constexpr int defaultSampleRate = 44100;

    std::string name;
    int sampleRate = defaultSampleRate;
    std::vector<float> samples;
    std::size_t unheardFrames = 0; // the length, in frames, of a clip made without samples

    std::size_t frames() const { return samples.empty() ? unheardFrames : samples.size(); }
    double length() const { return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0.0; }
};

using ClipPtr = std::shared_ptr<const AudioClip>;

// Writes the clip as a 16-bit mono WAV file (for listening to clips outside the game); false when
// the file cannot be written.
bool writeWav(const AudioClip& clip, const std::string& path);

} // namespace pellora
