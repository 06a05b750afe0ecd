/*
 * Keeps three things in step while objects are made, re-parented, hidden and destroyed: the cached
 * activeInHierarchy_, the owning scene and the behaviours' lifecycle hooks. SetActive,
 * re-parenting and destruction all lead to refreshActive, which updates one object, runs its hooks
 * and then descends to its children. Hooks may call back into this code, so flags such as awoken_
 * are set before the hook runs and conditions are tested again after it.
 */
#include "GameObject.h"
#include "SceneChanges.h"

#include "Engine.h"
#include "Log.h"
#include "Scene.h"

namespace pellora {

namespace {

// Calls `f` on each child of `parent` as they are now. Hooks run by `f` may re-parent children,
// so the walk goes over a copy; the copies of nested walks are stacked in one buffer that keeps
// its capacity, so hiding and showing pooled objects does not allocate. Main loop only.
template <typename F> void forEachChildAsNow(const Transform& parent, F&& f) {
    // Walks use indices because a nested walk may reallocate the buffer. With three children an
    // outer walk holds slots 0 to 2; a nested walk over two more takes 3 and 4, then shrinks the
    // buffer back to 3.
    static std::vector<Transform*> stack;
    const std::size_t base = stack.size();
    stack.insert(stack.end(), parent.children().begin(), parent.children().end());
    const std::size_t end = stack.size();
    for (std::size_t i = base; i < end; ++i)
        f(stack[i]->gameObject());
    stack.resize(base);
}

} // namespace

GameObject::GameObject(std::string name, Scene* scene)
    : name_(std::move(name)), scene_(scene), transform_(*this) {}

GameObject::~GameObject() {
    // Components go in reverse order of addition, after the engine has forgotten them.
    while (!components_.empty()) {
        if (Engine* engine = Engine::current()) engine->onComponentRemoved(*components_.back());
        components_.pop_back();
    }
}

GameObject* GameObject::Create(std::string name, GameObject* parent) {
    Engine* engine = Engine::current();
    // A given parent decides the scene; the target scene serves only objects made without one.
    Scene* scene = parent ? parent->scene_ : (engine ? engine->scenes().targetScene() : nullptr);
    if (!scene) {
        Log::error("no scene to create {} in", name);
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it. The scene owns the object
    // from here on.
    GameObject* object = scene->adopt(std::unique_ptr<GameObject>(new GameObject(std::move(name), scene)));
    if (parent) object->transform_.SetParent(&parent->transform_, false);
    return object;
}

void GameObject::attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->gameObject_ = this;
    components_.push_back(std::move(component));
    SceneChanges::note();
    if (Engine* engine = Engine::current()) engine->onComponentAdded(*raw);
    auto* behaviour = raw->isBehaviour() ? static_cast<Behaviour*>(raw) : nullptr;
    // On a hidden object Awake waits until refreshActive first shows it.
    if (!behaviour || !activeInHierarchy_) return;
    behaviour->awoken_ = true;
    behaviour->Awake();
    // Awake may have disabled the behaviour, hidden the object or already brought about the
    // enable, so all three are tested afterwards.
    if (behaviour->enabled_ && activeInHierarchy_ && !behaviour->enabledCalled_) behaviour->deliverEnable();
}

void GameObject::SetActive(bool active) {
    if (destroyed_ && active) return;
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    const Transform* parent = transform_.parent();
    // Showing an object under a hidden parent changes only activeSelf_: the argument is false,
    // equal to the cached state, and no hook runs.
    refreshActive(active && (!parent || parent->gameObject().activeInHierarchy_));
}

void GameObject::onParentChanged(bool wasActiveInHierarchy) {
    const Transform* parent = transform_.parent();
    if (parent && parent->gameObject().scene_ != scene_) {
        // The subtree follows its new parent into the parent's scene.
        Scene* to = parent->gameObject().scene_;
        // The whole subtree is listed before anything moves; the list grows while it is walked,
        // hence the index.
        std::vector<GameObject*> subtree{this};
        for (size_t i = 0; i < subtree.size(); ++i)
            for (Transform* child : subtree[i]->transform_.children())
                subtree.push_back(&child->gameObject());
        for (GameObject* o : subtree)
            if (auto owned = o->scene_->release(o)) to->adopt(std::move(owned));
    }
    // Puts back the state from before the move, so refreshActive compares old with new and runs
    // hooks only on a real change.
    setActiveInHierarchy(wasActiveInHierarchy);
    refreshActive(activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_));
}

void GameObject::setActiveInHierarchy(bool active) {
    if (activeInHierarchy_ != active) SceneChanges::note();
    activeInHierarchy_ = active;
    for (const auto& c : components_)
        if (c->isBehaviour()) static_cast<Behaviour*>(c.get())->refreshRuns();
}

void GameObject::refreshActive(bool nowActive) {
    if (activeInHierarchy_ == nowActive) return;
    setActiveInHierarchy(nowActive);
    Engine* engine = Engine::current();
    // The size is read on each pass because a hook may add components. Such a component was
    // already handled by attach, and awoken_ keeps it from waking twice.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (!c->isBehaviour()) continue;
        auto* b = static_cast<Behaviour*>(c);
        if (nowActive) {
            if (!b->awoken_) {
                b->awoken_ = true;
                b->Awake();
            }
            if (b->enabled_ && activeInHierarchy_ && !b->enabledCalled_) b->deliverEnable();
        } else {
            if (engine) engine->routines().stopAll(*b);
            // OnDisable runs only to match an earlier enable; clearing the flag first keeps a
            // nested hide from calling it again.
            if (b->enabledCalled_) {
                b->enabledCalled_ = false;
                b->OnDisable();
            }
        }
        if (activeInHierarchy_ != nowActive) return; // a hook changed it again; that call finished the job
    }
    // A child whose own activeSelf_ is false stays hidden, and its branch stops there.
    // activeInHierarchy_ is read anew per child, since a hook in one may hide this object.
    forEachChildAsNow(transform_,
                      [&](GameObject& c) { c.refreshActive(c.activeSelf_ && activeInHierarchy_); });
}

void GameObject::destroyTree() {
    if (destroyed_) return;
    // Hiding comes first, so OnDisable precedes OnDestroy throughout the subtree.
    refreshActive(false);
    // Set before the OnDestroy hooks, so destroying the object again from one of them returns at
    // once.
    destroyed_ = true;
    for (auto& c : components_)
        if (c->isBehaviour()) static_cast<Behaviour*>(c.get())->OnDestroy();
    forEachChildAsNow(transform_, [](GameObject& c) { c.destroyTree(); });
    scene_->hasGarbage_ = true;
}

void GameObject::Destroy(GameObject* object) {
    if (!object || object->destroyed_) return;
    SceneChanges::note();
    object->transform_.detachFromParent();
    object->destroyTree();
}

void GameObject::DontDestroyOnLoad(GameObject* object) {
    Engine* engine = Engine::current();
    if (!object || !engine) return;
    // Only a root can change scene alone, so the object leaves its parent before its subtree is
    // moved.
    object->transform_.SetParent(nullptr);
    Scene* base = engine->scenes().GetSceneAt(0);
    if (!base || base == object->scene_) return;
    std::vector<GameObject*> subtree{object};
    for (size_t i = 0; i < subtree.size(); ++i)
        for (Transform* child : subtree[i]->transform_.children())
            subtree.push_back(&child->gameObject());
    for (GameObject* o : subtree)
        if (auto owned = o->scene_->release(o)) base->adopt(std::move(owned));
}

namespace {
// Searches each scene breadth first. With roots Hud and Map and Score under Hud, the order is Hud,
// Map, Score. A hidden object's children are never queued, so its whole branch is skipped.
template <typename Pred> GameObject* findLoaded(Pred pred) {
    Engine* engine = Engine::current();
    if (!engine) return nullptr;
    auto& scenes = engine->scenes();
    for (int i = 0; i < scenes.sceneCount(); ++i) {
        Scene* scene = scenes.GetSceneAt(i);
        std::vector<GameObject*> stack = scene->GetRootGameObjects();
        for (size_t k = 0; k < stack.size(); ++k) {
            GameObject* o = stack[k];
            if (!o->activeInHierarchy()) continue;
            if (pred(*o)) return o;
            for (Transform* child : o->transform().children())
                stack.push_back(&child->gameObject());
        }
    }
    return nullptr;
}
} // namespace

GameObject* GameObject::Find(std::string_view name) {
    return findLoaded([&](const GameObject& o) { return o.name() == name; });
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    return findLoaded([&](const GameObject& o) { return o.tag() == tag; });
}

} // namespace pellora
