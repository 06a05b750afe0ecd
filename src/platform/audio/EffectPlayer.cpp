// EffectPlayer on the audio device's effect channels.
#include "platform/audio/EffectPlayer.h"

#include "platform/audio/Audio.h"

namespace pellora {

void EffectPlayer::PlayOneShot(const ClipPtr& clip, float volume) {
    if (!clip) return;
    Audio::device().playEffect(clip, volume);
}

} // namespace pellora
