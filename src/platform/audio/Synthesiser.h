// The synthesiser: turns a SoundRecipe into an AudioClip.
//
// Every note is rendered as its own voice (oscillator, sweep, low-pass, envelope) and added into
// the clip, which is then scaled to the recipe's peak. Voices of a looping recipe that sound past
// the end are added at the start instead, so the last sample runs straight into the first. The
// oscillators are the plain (non band-limited) ones: the recipes keep bright waves low in pitch or
// filtered, and start-up time matters more than the last bit of purity. Noise comes from a seeded
// generator, so a recipe always gives the same samples.
#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/audio/SoundRecipe.h"

namespace pellora {

AudioClip synthesise(const SoundRecipe& recipe, int sampleRate = AudioClip::defaultSampleRate);
// How many frames synthesise makes of `recipe`, worked out without making them.
std::size_t frameCount(const SoundRecipe& recipe, int sampleRate = AudioClip::defaultSampleRate);

} // namespace pellora
