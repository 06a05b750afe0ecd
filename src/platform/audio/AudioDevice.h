// AudioDevice: where clips become sound. Two exist: SDL_mixer (src/platform/sdl/SdlAudio.cpp) and
// a silent one for machines without audio, the headless runs and the simulator.
//
// A device plays one music track, looping without a gap, and up to `effectChannels` one-shot
// effects at once, overlapping; a new effect beyond that replaces the oldest one still sounding.
// Music volume changes at once; an effect's volume is fixed when it starts, so a volume change
// never alters effects already playing. Both devices report what is sounding now in the same form,
// which is what the game's sound code is tested against. Devices are used from the main loop.
#pragma once

#include "platform/audio/AudioClip.h"

#include <functional>
#include <memory>
#include <vector>

namespace pellora {

// A clip sounding on a device: at which volume (0 to 1) and since when (seconds of the device's
// clock).
struct PlayingSound {
    ClipPtr clip;
    float volume = 0;
    double startedAt = 0;
};

class AudioDevice {
public:
    static constexpr int effectChannels = 16;

    virtual ~AudioDevice() = default;

    // Whether anybody can hear this device: clips for one that cannot are timed, not synthesised.
    virtual bool audible() const = 0;

    // Starts `clip` as the music from its beginning, looping until stopped or replaced.
    virtual void playMusic(ClipPtr clip, float volume) = 0;
    virtual void stopMusic() = 0;
    virtual void setMusicVolume(float volume) = 0;
    // The music sounding now; no clip when there is none.
    virtual PlayingSound music() const = 0;

    // Plays `clip` once over whatever is sounding.
    virtual void playEffect(ClipPtr clip, float volume) = 0;
    // The effects sounding now, oldest first.
    virtual std::vector<PlayingSound> effects() const = 0;
};

// The SDL_mixer device; nullptr (and a log line) when no audio output can be opened, or while
// another SDL_mixer device is open.
std::unique_ptr<AudioDevice> makeSdlAudioDevice();
// A device that plays nothing aloud but keeps time like a real one: music sounds until stopped,
// an effect for its clip's length. `clock` gives seconds (a steady clock when empty).
std::unique_ptr<AudioDevice> makeSilentAudioDevice(std::function<double()> clock = {});

} // namespace pellora
