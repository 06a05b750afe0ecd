/*
 * Keeps a registry of scene builders and the list of loaded scenes, which it owns. Asynchronous
 * requests are checked when made, then wait in a queue from which step() takes one per call, in
 * order, and marks its operation done. Loading runs the registered builder on a fresh scene, and
 * during that time the scene counts as the target for new objects. The active scene is a plain
 * pointer into the loaded list, so unloading has to move it on.
 */
#include "SceneManager.h"

#include "GameObject.h"
#include "Log.h"

#include <algorithm>

namespace pellora {

SceneManager::~SceneManager() {
    unloadAll();
}

void SceneManager::registerScene(int buildIndex, std::string name, Builder builder) {
    registry_[buildIndex] = Registered{std::move(name), std::move(builder)};
}

int SceneManager::buildIndexOf(std::string_view name) const {
    for (const auto& [index, reg] : registry_)
        if (reg.name == name) return index;
    return -1;
}

Scene* SceneManager::build(int buildIndex) {
    auto it = registry_.find(buildIndex);
    if (it == registry_.end()) return nullptr;
    // The scene is listed before its builder runs, so lookups made by the builder already find it,
    // with isLoaded() still false.
    loaded_.push_back(std::make_unique<Scene>(it->second.name, buildIndex));
    Scene* scene = loaded_.back().get();
    // Saved and put back afterwards, so a builder that loads another scene gets its own scene back
    // as the target.
    Scene* outer = building_;
    building_ = scene;
    if (it->second.builder) it->second.builder(*scene);
    building_ = outer;
    scene->loaded_ = true;
    // The first scene built becomes active; later ones leave the choice alone.
    if (!active_) active_ = scene;
    Log::info("scene {} loaded", scene->name());
    return scene;
}

Scene* SceneManager::LoadScene(int buildIndex) {
    Scene* scene = build(buildIndex);
    if (!scene) Log::error("scene {} is not registered", buildIndex);
    return scene;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    auto it = registry_.find(buildIndex);
    if (it == registry_.end()) {
        Log::error("scene {} is not registered", buildIndex);
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    queue_.push_back(Pending{true, buildIndex, it->second.name, op});
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    int index = buildIndexOf(name);
    if (index < 0) {
        Log::error("scene {} is not registered", name);
        return nullptr;
    }
    return LoadSceneAsync(index);
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(std::string_view name) {
    if (!GetSceneByName(name)) {
        Log::error("scene {} is not loaded", name);
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    queue_.push_back(Pending{false, -1, std::string(name), op});
    return op;
}

bool SceneManager::SetActiveScene(Scene* scene) {
    // The pointer is only compared, never followed, so one to a scene already unloaded is simply
    // refused.
    if (!scene ||
        std::none_of(loaded_.begin(), loaded_.end(), [&](const auto& s) { return s.get() == scene; }))
        return false;
    active_ = scene;
    return true;
}

Scene* SceneManager::GetSceneAt(int index) const {
    if (index < 0 || index >= sceneCount()) return nullptr;
    return loaded_[static_cast<size_t>(index)].get();
}

Scene* SceneManager::GetSceneByName(std::string_view name) const {
    for (const auto& s : loaded_)
        if (s->name() == name) return s.get();
    return nullptr;
}

void SceneManager::unload(Scene* scene) {
    Log::info("scene {} unloaded", scene->name());
    scene->destroyAll();
    // Noted before the erase frees the scene. If it was active, the earliest loaded of the
    // remaining scenes takes over, or none.
    const bool wasActive = active_ == scene;
    std::erase_if(loaded_, [&](const auto& s) { return s.get() == scene; });
    if (wasActive) active_ = loaded_.empty() ? nullptr : loaded_.front().get();
}

void SceneManager::step() {
    if (queue_.empty()) return;
    // Taken off the queue before it is acted on, so a builder may queue further requests; they
    // wait for later steps.
    Pending pending = std::move(queue_.front());
    queue_.pop_front();
    if (pending.load) {
        build(pending.buildIndex);
    } else if (Scene* scene = GetSceneByName(pending.name)) {
        unload(scene);
    }
    // Reached even when the scene to unload has gone in the meantime, as with two unload requests
    // for one scene, so a routine waiting on the operation does not hang.
    pending.op->progress = 1;
    pending.op->isDone = true;
}

void SceneManager::collectGarbage() {
    for (auto& s : loaded_)
        s->collectGarbage();
}

void SceneManager::unloadAll() {
    // Requests still queued are dropped without being marked done.
    queue_.clear();
    // Content scenes first, the base scene last.
    while (!loaded_.empty()) {
        // Each scene stays listed while its objects are destroyed and is popped only afterwards.
        Scene* last = loaded_.back().get();
        last->destroyAll();
        loaded_.pop_back();
    }
    active_ = nullptr;
}

} // namespace pellora
