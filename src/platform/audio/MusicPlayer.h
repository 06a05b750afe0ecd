// MusicPlayer: the component that plays a looping track on the audio device's music slot.
//
// The device has one music slot; the player knows its own clip, so `isPlaying` is true only while
// that clip is the one sounding. Destroying the player (its object going away, the engine
// shutting down) stops its music.
#pragma once

#include "platform/Component.h"
#include "platform/audio/AudioClip.h"

namespace pellora {

class MusicPlayer : public Behaviour {
public:
    ClipPtr clip;
    float volume = 1.0f;

    // Starts `clip` from its beginning, looping.
    void Play();
    void Stop();
    bool isPlaying() const;
    // Sets the volume, and changes the sounding music's at once.
    void setVolume(float v);

    void OnDestroy() override;
};

} // namespace pellora
