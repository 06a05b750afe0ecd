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

// The clips whose synthesis runs on a thread of its own; they move to the cache when asked for.
std::map<std::string, std::future<ClipPtr>>& pendingClips() {
    static std::map<std::string, std::future<ClipPtr>> pending;
    return pending;
}

// A clip for a device nobody hears: its recipe's length, no samples.
ClipPtr timedClip(const SoundRecipe& recipe) {
    auto timed = std::make_shared<AudioClip>();
    timed->name = recipe.name;
    timed->unheardFrames = frameCount(recipe, timed->sampleRate);
    return timed;
}

// Moves a pending clip into the cache, waiting for its synthesis.
void collect(const std::string& name) {
    auto& pending = pendingClips();
    const auto it = pending.find(name);
    if (it == pending.end()) return;
    clipCache()[name] = it->second.get();
    pending.erase(it);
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
    prepare(names);
    for (const std::string& name : names)
        collect(name);
}

void Audio::prepare(const std::vector<std::string>& names) {
    auto& cache = clipCache();
    auto& pending = pendingClips();
    const std::filesystem::path folder = std::filesystem::path(Resources::dataDir()) / "audio";
    const bool heard = device().audible();
    for (const std::string& name : names) {
        if (cache.contains(name) || pending.contains(name)) continue;
        // Reading a recipe is quick and tells a damaged one at once: threads only pay for synthesis.
        RecipeResult read = loadSoundRecipe((folder / (name + ".json")).string());
        if (!read.recipe) {
            ReadFaults::report(fmt::format("sound {} not made: {}", name, read.error));
            continue;
        }
        if (!heard) {
            cache[name] = timedClip(*read.recipe);
            continue;
        }
        pending.emplace(name, std::async(std::launch::async, [recipe = std::move(*read.recipe)] {
                            return ClipPtr(std::make_shared<const AudioClip>(synthesise(recipe)));
                        }));
    }
}

bool Audio::pending(const std::string& name) {
    return pendingClips().contains(name);
}

void Audio::clearClips() {
    pendingClips().clear(); // each synthesis still running is waited for by its future
    clipCache().clear();
}

} // namespace pellora
