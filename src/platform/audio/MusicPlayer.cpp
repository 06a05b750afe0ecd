// MusicPlayer on the audio device's music slot.
#include "platform/audio/MusicPlayer.h"

#include "platform/audio/Audio.h"

namespace pellora {

void MusicPlayer::Play() {
    if (!clip) return;
    Audio::device().playMusic(clip, volume);
}

void MusicPlayer::Stop() {
    // Stopping just while this player's own clip is the one sounding leaves alone a track that
    // another player has since started in the device's single slot.
    if (isPlaying()) Audio::device().stopMusic();
}

bool MusicPlayer::isPlaying() const {
    return clip && Audio::device().music().clip == clip;
}

void MusicPlayer::setVolume(float v) {
    volume = v;
    if (isPlaying()) Audio::device().setMusicVolume(v);
}

void MusicPlayer::OnDestroy() {
    Stop();
}

} // namespace pellora
