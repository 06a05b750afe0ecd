// The SDL_mixer audio device.
//
// Everything plays as mixer chunks: channel 0 is reserved for the music, which loops its chunk
// (the mixer wraps to the chunk's first sample inside the same buffer, so the loop has no gap),
// and channels 1..16 form the effect group, each effect on a free channel with its own volume.
// Each clip is converted once, on its first play, from float mono at its own rate into the
// mixer's output format with SDL's converter, and kept until the device closes; the device holds
// the clip's pointer meanwhile, so a cached chunk can never outlive the clip it was made from.
// SDL_mixer's state is global, so only one such device is open at a time.
#include "audio/AudioDevice.h"

#include "Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>

namespace pellora {

namespace {

constexpr int kMusicChannel = 0;
constexpr int kEffectGroup = 1;
constexpr int kRate = AudioClip::defaultSampleRate;

bool deviceOpen = false;

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int mixerVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

class SdlAudioDevice : public AudioDevice {
public:
    SdlAudioDevice(int rate, Uint16 format, int channels)
        : rate_(rate), format_(format), channels_(channels) {
        Mix_AllocateChannels(1 + effectChannels);
        Mix_ReserveChannels(1);
        Mix_GroupChannels(1, effectChannels, kEffectGroup);
    }

    ~SdlAudioDevice() override {
        Mix_HaltChannel(-1);
        for (auto& [clip, chunk] : chunks_)
            Mix_FreeChunk(chunk.chunk);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        deviceOpen = false;
    }

    bool audible() const override { return true; }

    void playMusic(ClipPtr clip, float volume) override {
        Mix_Chunk* chunk = chunkOf(clip);
        if (!chunk) return stopMusic();
        Mix_HaltChannel(kMusicChannel);
        Mix_Volume(kMusicChannel, mixerVolume(volume));
        if (Mix_PlayChannel(kMusicChannel, chunk, -1) < 0) {
            Log::warn("music {} not played: {}", clip->name, Mix_GetError());
            return;
        }
        music_ = {std::move(clip), 0, steadySeconds()};
    }

    void stopMusic() override {
        Mix_HaltChannel(kMusicChannel);
        music_ = {};
    }

    void setMusicVolume(float volume) override { Mix_Volume(kMusicChannel, mixerVolume(volume)); }

    PlayingSound music() const override {
        if (!music_.clip || !Mix_Playing(kMusicChannel)) return {};
        return {music_.clip, volumeOf(kMusicChannel), music_.startedAt};
    }

    void playEffect(ClipPtr clip, float volume) override {
        Mix_Chunk* chunk = chunkOf(clip);
        if (!chunk) return;
        int channel = Mix_GroupAvailable(kEffectGroup);
        if (channel < 0) {
            // Every channel busy: the oldest effect gives way. One may have ended meanwhile, in
            // which case its channel is free again.
            channel = Mix_GroupOldest(kEffectGroup);
            if (channel >= 0)
                Mix_HaltChannel(channel);
            else
                channel = Mix_GroupAvailable(kEffectGroup);
        }
        if (channel < 0) return; // never -1 below: that would address every channel
        Mix_Volume(channel, mixerVolume(volume));
        if (Mix_PlayChannel(channel, chunk, 0) < 0) {
            Log::warn("sound {} not played: {}", clip->name, Mix_GetError());
            return;
        }
        effects_[static_cast<std::size_t>(channel)] = {std::move(clip), 0, steadySeconds()};
    }

    std::vector<PlayingSound> effects() const override {
        std::vector<PlayingSound> sounding;
        for (int channel = 1; channel <= effectChannels; ++channel) {
            const PlayingSound& s = effects_[static_cast<std::size_t>(channel)];
            if (s.clip && Mix_Playing(channel)) sounding.push_back({s.clip, volumeOf(channel), s.startedAt});
        }
        std::ranges::stable_sort(sounding, {}, &PlayingSound::startedAt);
        return sounding;
    }

private:
    struct Converted {
        ClipPtr clip; // keeps the clip, and so its address, alive while the chunk is cached
        std::vector<Uint8> bytes;
        Mix_Chunk* chunk = nullptr;
    };

    static float volumeOf(int channel) {
        return static_cast<float>(Mix_Volume(channel, -1)) / static_cast<float>(MIX_MAX_VOLUME);
    }

    Mix_Chunk* chunkOf(const ClipPtr& clip) {
        if (!clip || clip->samples.empty()) return nullptr;
        const auto found = chunks_.find(clip.get());
        if (found != chunks_.end()) return found->second.chunk;

        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, 1, clip->sampleRate, format_, static_cast<Uint8>(channels_),
                              rate_) < 0) {
            Log::warn("sound {} not converted: {}", clip->name, SDL_GetError());
            return nullptr;
        }
        Converted converted{clip, {}, nullptr};
        const std::size_t inBytes = clip->samples.size() * sizeof(float);
        cvt.len = static_cast<int>(inBytes);
        converted.bytes.resize(inBytes * static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
        std::memcpy(converted.bytes.data(), clip->samples.data(), inBytes);
        cvt.buf = converted.bytes.data();
        if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
            Log::warn("sound {} not converted: {}", clip->name, SDL_GetError());
            return nullptr;
        }
        const auto outBytes = static_cast<Uint32>(cvt.needed ? cvt.len_cvt : cvt.len);
        converted.chunk = Mix_QuickLoad_RAW(converted.bytes.data(), outBytes);
        if (!converted.chunk) {
            Log::warn("sound {} not loaded: {}", clip->name, Mix_GetError());
            return nullptr;
        }
        Mix_Chunk* chunk = converted.chunk;
        chunks_.emplace(clip.get(), std::move(converted));
        return chunk;
    }

    int rate_;
    Uint16 format_;
    int channels_;
    PlayingSound music_;
    std::array<PlayingSound, 1 + effectChannels> effects_{};
    std::map<const AudioClip*, Converted> chunks_;
};

} // namespace

std::unique_ptr<AudioDevice> makeSdlAudioDevice() {
    if (deviceOpen) {
        Log::warn("audio: an SDL_mixer device is already open");
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::warn("audio: no audio output ({})", SDL_GetError());
        return nullptr;
    }
    if (Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, 1024) != 0) {
        Log::warn("audio: the mixer cannot open ({})", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    Log::info("audio: SDL_mixer on {} at {} Hz, {} channels", SDL_GetCurrentAudioDriver(), rate, channels);
    deviceOpen = true;
    return std::make_unique<SdlAudioDevice>(rate, format, channels);
}

} // namespace pellora
