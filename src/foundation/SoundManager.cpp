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

// What the start-up screens play: the logo starts the lobby music and a touch clicks.
constexpr BGM startUpBGM = BGM::Lobby;
constexpr SFX startUpSFX = SFX::click;

template <typename T> std::string nameOf(T member) {
    return std::string(EnumHelper::EnumToString(member));
}

// Asks Audio for the clips of enumeration T that are not set yet, marking them pending.
template <typename T, std::size_t N>
void askClips(const std::array<ClipPtr, N>& clips, std::array<bool, N>& pending,
              std::vector<std::string>& names) {
    for (T member : EnumHelper::getEnumType<T>()) {
        const auto index = static_cast<std::size_t>(toInt(member));
        if (clips[index] || pending[index]) continue;
        pending[index] = true;
        names.push_back(nameOf(member));
    }
}

// Sets the pending clip of `member` from Audio, waiting for its synthesis when `wait`, else only
// when Audio holds it made (always, for a device nobody hears).
template <typename T, std::size_t N>
void takeClip(std::array<ClipPtr, N>& clips, std::array<bool, N>& pending, T member, bool wait) {
    const auto index = static_cast<std::size_t>(toInt(member));
    if (index >= N || !pending[index]) return;
    const std::string name = nameOf(member);
    if (!wait && Audio::pending(name)) return;
    pending[index] = false;
    clips[index] = Audio::clip(name);
}

template <typename T, std::size_t N>
void takeClips(std::array<ClipPtr, N>& clips, std::array<bool, N>& pending, bool wait) {
    for (T member : EnumHelper::getEnumType<T>())
        takeClip(clips, pending, member, wait);
}

} // namespace

void SoundManager::startSound() {
    ServiceSlot<SoundManager>::bind(this);
    bgmPlayer = gameObject().GetComponent<MusicPlayer>();
    if (!bgmPlayer) bgmPlayer = gameObject().AddComponent<MusicPlayer>();
    if (!sfxPlayer) sfxPlayer = gameObject().AddComponent<EffectPlayer>();
    masterVolumeBGM = BaseManager::option.BgmVol;
    masterVolumeSFX = BaseManager::option.SfxVol;
    std::vector<std::string> names;
    askClips<BGM>(BGMClip, BGMPending, names);
    askClips<SFX>(SFXClip, SFXPending, names);
    // The start-up's own clips are made first and alone, so that on a single core their wait is
    // not shared with clips the logo does not play; the others then start behind it.
    std::vector<std::string> now;
    for (const std::string& name : {nameOf(startUpBGM), nameOf(startUpSFX)})
        if (std::ranges::find(names, name) != names.end()) now.push_back(name);
    Audio::preload(now);
    Audio::prepare(names);
    takeClips<BGM>(BGMClip, BGMPending, false);
    takeClips<SFX>(SFXClip, SFXPending, false);
}

void SoundManager::finishClips() {
    takeClips<BGM>(BGMClip, BGMPending, true);
    takeClips<SFX>(SFXClip, SFXPending, true);
}

void SoundManager::PlayBGM(BGM b) {
    if (!bgmPlayer) return;
    if (bgmPlayer->isPlaying()) return;
    takeClip(BGMClip, BGMPending, b, true);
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
    takeClip(SFXClip, SFXPending, s, true);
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
