// SoundManager: the game's one looping music track and its one-shot effects.
//
// It lives on the application controller's object in the base scene and is started by the
// start-up once the options are loaded: `startSound` takes both volumes from
// `BaseManager::option`, takes the music player from its own object and makes the clips of every
// `BGM` and `SFX` from data/audio (a clip already set is kept). It waits only for the clips the
// start-up screens play (the lobby music and the touch click); the others are synthesised on
// threads behind the logo, every recipe read before it returns, so a damaged one stops the logo
// at once. A clip played before it is made is waited for then (at most its own synthesis), and
// `finishClips` waits for all of them: the lobby calls it before a run starts, so a run never
// waits for a sound. Playing a track while one plays keeps the playing one, so a scene that wants
// its own music stops the current first. The volume setters write the stored options too; the
// options panel saves them. Everything runs on the main loop and nothing here throws: a missing
// clip or player is a no-op after the load logged it.
#pragma once

#include "foundation/EnumHelper.h"
#include "foundation/Enums.h"
#include "foundation/ServiceSlot.h"
#include "platform/Component.h"
#include "platform/audio/AudioClip.h"

#include <array>

namespace pellora {

class EffectPlayer;
class MusicPlayer;

class SoundManager : public Behaviour {
public:
    // The started sound, if any.
    static SoundManager* instance() { return ServiceSlot<SoundManager>::get(); }

    float masterVolumeBGM = 1.0f;
    float masterVolumeSFX = 1.0f;
    std::array<ClipPtr, enumInfoOf<BGM>.names.size()> BGMClip;
    std::array<ClipPtr, enumInfoOf<SFX>.names.size()> SFXClip;
    // The music player is taken from this object; the effects player may be set by the scene that
    // builds this object, and is added beside the music player when it is not.
    MusicPlayer* bgmPlayer = nullptr;
    EffectPlayer* sfxPlayer = nullptr;

    void startSound();
    // Waits for every clip still being made and sets it.
    void finishClips();
    void PlayBGM(BGM b);
    void StopBGM();
    void PlaySFX(SFX s);
    void SetVolumeBGM(float v);
    void SetVolumeSFX(float v);

    void OnDestroy() override;

private:
    // The clips asked of Audio and not taken from it yet, by enumeration member.
    std::array<bool, enumInfoOf<BGM>.names.size()> BGMPending{};
    std::array<bool, enumInfoOf<SFX>.names.size()> SFXPending{};
};

} // namespace pellora
