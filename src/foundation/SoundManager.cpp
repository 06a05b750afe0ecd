// SoundManager: clips, players and volumes.
#include "foundation/SoundManager.h"

#include "foundation/BaseManager.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/audio/Audio.h"
#include "platform/audio/EffectPlayer.h"
#include "platform/audio/MusicPlayer.h"

#include <algorithm>
#include <string>
#include <vector>

namespace pellora {

namespace {

// Makes the clips of enumeration T that are not set yet, named after its members.
template <typename T, std::size_t N> void loadClips(std::array<ClipPtr, N>& clips) {
    std::vector<std::string> names;
    for (T member : EnumHelper::getEnumType<T>())
        if (!clips[static_cast<std::size_t>(toInt(member))])
            names.emplace_back(EnumHelper::EnumToString(member));
    Audio::preload(names);
    for (T member : EnumHelper::getEnumType<T>()) {
        ClipPtr& clip = clips[static_cast<std::size_t>(toInt(member))];
        if (!clip) clip = Audio::clip(std::string(EnumHelper::EnumToString(member)));
    }
}

} // namespace

void SoundManager::startSound() {
    ServiceSlot<SoundManager>::bind(this);
    bgmPlayer = gameObject().GetComponent<MusicPlayer>();
    if (!bgmPlayer) bgmPlayer = gameObject().AddComponent<MusicPlayer>();
    if (!sfxPlayer) sfxPlayer = gameObject().AddComponent<EffectPlayer>();
    masterVolumeBGM = BaseManager::option.BgmVol;
    masterVolumeSFX = BaseManager::option.SfxVol;
    loadClips<BGM>(BGMClip);
    loadClips<SFX>(SFXClip);
}

void SoundManager::PlayBGM(BGM b) {
    if (!bgmPlayer) return;
    if (bgmPlayer->isPlaying()) return;
    const auto index = static_cast<std::size_t>(toInt(b));
    if (index >= BGMClip.size() || !BGMClip[index]) return;
    bgmPlayer->clip = BGMClip[index];
    bgmPlayer->volume = masterVolumeBGM;
    bgmPlayer->Play();
}

void SoundManager::StopBGM() {
    if (bgmPlayer) bgmPlayer->Stop();
}

void SoundManager::PlaySFX(SFX s) {
    if (!sfxPlayer) return;
    const auto index = static_cast<std::size_t>(toInt(s));
    if (index >= SFXClip.size() || !SFXClip[index]) return;
    sfxPlayer->PlayOneShot(SFXClip[index], masterVolumeSFX);
}

void SoundManager::SetVolumeBGM(float v) {
    v = std::clamp(v, 0.0f, 1.0f);
    masterVolumeBGM = v;
    BaseManager::option.BgmVol = v;
    if (bgmPlayer) bgmPlayer->setVolume(v);
}

void SoundManager::SetVolumeSFX(float v) {
    v = std::clamp(v, 0.0f, 1.0f);
    masterVolumeSFX = v;
    BaseManager::option.SfxVol = v;
}

void SoundManager::OnDestroy() {
    ServiceSlot<SoundManager>::release(this);
}

} // namespace pellora
