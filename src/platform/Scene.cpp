/*
 * Owns a scene's objects and frees them in a separate step from destroying them. Objects marked
 * destroyed stay in the list until collectGarbage sweeps them out, so callers that walk it must
 * skip them.
 */
#include "Scene.h"

#include "GameObject.h"

#include <algorithm>

namespace pellora {

Scene::Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() {
    destroyAll();
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> roots;
    for (const auto& o : objects_)
        if (!o->destroyed() && !o->transform().parent()) roots.push_back(o.get());
    return roots;
}

GameObject* Scene::adopt(std::unique_ptr<GameObject> object) {
    GameObject* raw = object.get();
    raw->scene_ = this;
    objects_.push_back(std::move(object));
    return raw;
}

std::unique_ptr<GameObject> Scene::release(GameObject* object) {
    auto it =
        std::find_if(objects_.begin(), objects_.end(), [&](const auto& o) { return o.get() == object; });
    if (it == objects_.end()) return nullptr;
    // Moved out before the erase, which would otherwise delete the object.
    auto owned = std::move(*it);
    objects_.erase(it);
    return owned;
}

void Scene::collectGarbage() {
    if (!hasGarbage_) return;
    // Cleared before any destructor runs, so a mark set during the sweep is kept for the next one.
    hasGarbage_ = false;
    // Free in two steps: take the destroyed objects out first, so destructors never see a
    // half-erased list.
    std::vector<std::unique_ptr<GameObject>> doomed;
    for (auto& o : objects_)
        if (o->destroyed()) doomed.push_back(std::move(o));
    std::erase(objects_, nullptr);
    doomed.clear();
}

void Scene::destroyAll() {
    for (GameObject* root : GetRootGameObjects())
        GameObject::Destroy(root);
    // Forces the sweep, which returns at once when the flag is unset. The clear after it frees
    // whatever was not marked destroyed.
    hasGarbage_ = true;
    collectGarbage();
    objects_.clear();
}

} // namespace pellora
