// Audio: the process-wide access point to the sound device and to the synthesised clips.
//
// The application installs its device once at start (the SDL_mixer one, or the silent one when
// none opens) and removes it before it exits; until then, and after, sounds go to a silent device,
// so game code never checks for a device. Clips are made from data/audio/<name>.json (under
// Resources::dataDir()) on first use and shared from then on; `preload` synthesises a set of them
// on parallel threads, which is what keeps the start-up short. For a device nobody hears (the
// silent one) a clip is only its recipe's length, with no samples: nothing is synthesised, and a
// change of device between the two kinds forgets the clips made. Used from the main loop.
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
    // the recipe is missing or wrong.
    static ClipPtr clip(const std::string& name);
    // Makes the clips of `names` that are not made yet, on parallel threads.
    static void preload(const std::vector<std::string>& names);
    // Forgets every clip made (a changed data folder is read afresh).
    static void clearClips();
};

} // namespace pellora
