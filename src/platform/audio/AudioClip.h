// AudioClip: a sound as mono PCM samples in -1..1 at its own sample rate.
//
// Clips are made once (synthesised from recipes at start-up) and then only read, so they are
// shared as `ClipPtr` between the game, which picks what to play, and the device, which keeps its
// converted copy for as long as it holds the pointer. Samples stay floating point: the synthesiser
// mixes in float and each device converts once into its own output format.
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

    double length() const { return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0; }
};

using ClipPtr = std::shared_ptr<const AudioClip>;

// Writes the clip as a 16-bit mono WAV file (for listening to clips outside the game); false when
// the file cannot be written.
bool writeWav(const AudioClip& clip, const std::string& path);

} // namespace pellora
