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

MadeClip makeClip(const std::string& path) {
    RecipeResult read = loadSoundRecipe(path);
    if (!read.recipe) return {nullptr, std::move(read.error)};
    return {std::make_shared<const AudioClip>(synthesise(*read.recipe)), {}};
}

} // namespace

void Audio::setDevice(std::unique_ptr<AudioDevice> device) {
    deviceSlot().reset();
    deviceSlot() = std::move(device);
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
    std::vector<std::pair<std::string, std::future<MadeClip>>> jobs;
    for (const std::string& name : names) {
        if (cache.contains(name)) continue;
        const std::string path = (folder / (name + ".json")).string();
        jobs.emplace_back(name, std::async(std::launch::async, makeClip, path));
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
