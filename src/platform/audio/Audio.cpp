// The audio access point: the installed device and the cache of synthesised clips.
#include "platform/audio/Audio.h"

#include "Log.h"
#include "ReadFaults.h"
#include "Resources.h"
#include "platform/audio/SoundRecipe.h"
#include "platform/audio/Synthesiser.h"

#include <filesystem>
#include <future>
#include <map>

namespace pellora {

namespace {

std::unique_ptr<AudioDevice>& deviceSlot() {
    static std::unique_ptr<AudioDevice> slot;
    return slot;
}

std::map<std::string, ClipPtr>& clipCache() {
    static std::map<std::string, ClipPtr> cache;
    return cache;
}

struct MadeClip {
    ClipPtr clip;
    std::string error;
};

// The recipe is always read, so a damaged one is told at once; its samples are synthesised only
// for a device somebody hears.
MadeClip makeClip(const std::string& path, bool heard) {
    RecipeResult read = loadSoundRecipe(path);
    if (!read.recipe) return {nullptr, std::move(read.error)};
    if (heard) return {std::make_shared<const AudioClip>(synthesise(*read.recipe)), {}};
    auto timed = std::make_shared<AudioClip>();
    timed->name = read.recipe->name;
    timed->unheardFrames = frameCount(*read.recipe, timed->sampleRate);
    return {std::move(timed), {}};
}

} // namespace

void Audio::setDevice(std::unique_ptr<AudioDevice> device) {
    const bool wasAudible = Audio::device().audible();
    deviceSlot().reset();
    deviceSlot() = std::move(device);
    // Clips made for the other kind of device would be silent on a heard one, or cost a synthesis
    // nobody hears: they are made again as they are asked for.
    if (Audio::device().audible() != wasAudible) clearClips();
}

AudioDevice& Audio::device() {
    auto& slot = deviceSlot();
    if (!slot) slot = makeSilentAudioDevice();
    return *slot;
}

ClipPtr Audio::clip(const std::string& name) {
    preload({name});
    const auto it = clipCache().find(name);
    return it == clipCache().end() ? nullptr : it->second;
}

void Audio::preload(const std::vector<std::string>& names) {
    auto& cache = clipCache();
    const std::filesystem::path folder = std::filesystem::path(Resources::dataDir()) / "audio";
    const bool heard = device().audible();
    std::vector<std::pair<std::string, std::future<MadeClip>>> jobs;
    for (const std::string& name : names) {
        if (cache.contains(name)) continue;
        const std::string path = (folder / (name + ".json")).string();
        // Reading a recipe alone is quick: threads only pay for synthesis.
        jobs.emplace_back(
            name, std::async(heard ? std::launch::async : std::launch::deferred, makeClip, path, heard));
    }
    for (auto& [name, job] : jobs) {
        MadeClip made = job.get();
        if (!made.clip) {
            ReadFaults::report(fmt::format("sound {} not made: {}", name, made.error));
            continue;
        }
        cache[name] = std::move(made.clip);
    }
}

void Audio::clearClips() {
    clipCache().clear();
}

} // namespace pellora
