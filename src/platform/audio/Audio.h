// Audio: the process-wide access point to the sound device and to the synthesised clips.
//
// The application installs its device once at start (the SDL_mixer one, or the silent one when
// none opens) and removes it before it exits; until then, and after, sounds go to a silent device,
// so game code never checks for a device. Clips are made from data/audio/<name>.json (under
// Resources::dataDir()) on first use and shared from then on; `preload` synthesises a set of them
// on parallel threads and waits for them, `prepare` starts a set on threads and returns, so a
// scene waits only for the clips it plays at once while the others are made behind it. Either
// reads the recipes before it returns, so a damaged one is told at once. For a device nobody
// hears (the silent one) a clip is only its recipe's length, with no samples: nothing is
// synthesised, and a change of device between the two kinds forgets the clips made. Used from
// the main loop.
#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"

#include <memory>
#include <string>
#include <vector>

namespace pellora {

class Audio {
public:
    // Replaces the device (the old one closes first); nullptr leaves the silent device.
    static void setDevice(std::unique_ptr<AudioDevice> device);
    static AudioDevice& device();

    // The clip of recipe `name`; nullptr, with an error line naming the recipe and its fault, when
    // the recipe is missing or wrong. A clip still being made is waited for.
    static ClipPtr clip(const std::string& name);
    // Makes the clips of `names` that are not made yet, on parallel threads, and waits for them.
    static void preload(const std::vector<std::string>& names);
    // Reads the recipes of `names` that are not made yet and starts their synthesis on parallel
    // threads without waiting for it.
    static void prepare(const std::vector<std::string>& names);
    // Whether the clip of `name` is left to a thread by `prepare` and not asked for since (its
    // synthesis may have ended); `clip` or `preload` takes it, waiting for the thread.
    static bool pending(const std::string& name);
    // Forgets every clip made, after waiting for those being made (a changed data folder is read
    // afresh).
    static void clearClips();
};

} // namespace pellora
