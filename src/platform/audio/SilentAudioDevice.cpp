// The silent device: the same bookkeeping as the SDL_mixer device (one looping track, sixteen
// effect channels with the oldest replaced) against a clock instead of a sound card.
#include "platform/audio/AudioDevice.h"

#include <algorithm>
#include <chrono>

namespace pellora {

namespace {

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Nothing runs in the background here: an effect that has ended stays in the list until playEffect
// or effects next reads the clock and drops it.
class SilentAudioDevice : public AudioDevice {
public:
    explicit SilentAudioDevice(std::function<double()> clock)
        : clock_(clock ? std::move(clock) : std::function<double()>(steadySeconds)) {}

    bool audible() const override { return false; }

    void playMusic(ClipPtr clip, float volume) override {
        if (!clip) return stopMusic();
        music_ = {std::move(clip), std::clamp(volume, 0.0f, 1.0f), clock_()};
    }
    void stopMusic() override { music_ = {}; }
    void setMusicVolume(float volume) override {
        if (music_.clip) music_.volume = std::clamp(volume, 0.0f, 1.0f);
    }
    PlayingSound music() const override { return music_; }

    void playEffect(ClipPtr clip, float volume) override {
        if (!clip || clip->frames() == 0) return;
        // Ended effects go first, so they cannot cost a sounding one its place: with 16 listed and
        // one of them over, 15 remain and nothing is erased from the front, where the oldest sits.
        forgetFinished();
        if (effects_.size() >= static_cast<std::size_t>(effectChannels)) effects_.erase(effects_.begin());
        effects_.push_back({std::move(clip), std::clamp(volume, 0.0f, 1.0f), clock_()});
    }
    std::vector<PlayingSound> effects() const override {
        forgetFinished();
        return effects_;
    }

private:
    // Const so that effects() can prune while reading, which is why the list is mutable. An effect
    // started at 2.0 with a length of 0.5 is gone as soon as the clock reads 2.5.
    void forgetFinished() const {
        const double now = clock_();
        std::erase_if(effects_, [&](const PlayingSound& s) { return now >= s.startedAt + s.clip->length(); });
    }

    std::function<double()> clock_;
    PlayingSound music_;
    mutable std::vector<PlayingSound> effects_;
};

} // namespace

std::unique_ptr<AudioDevice> makeSilentAudioDevice(std::function<double()> clock) {
    return std::make_unique<SilentAudioDevice>(std::move(clock));
}

} // namespace pellora
