// EffectPlayer: the component that plays one-shot effects, each over whatever is sounding.
#pragma once

#include "platform/Component.h"
#include "platform/audio/AudioClip.h"

namespace pellora {

class EffectPlayer : public Component {
public:
    // Plays `clip` once at `volume` (0 to 1), fixed for this sound.
    void PlayOneShot(const ClipPtr& clip, float volume);
};

} // namespace pellora
