// GameObject: a named thing in a scene with a transform and components.
//
// Objects are owned by their scene. They are shown and hidden with SetActive; Destroy hides the
// object at once and frees it at the end of the frame, so pointers stay valid within a frame.
// New objects go to the scene being built, or else to the parent's scene, or else the active one.
#pragma once

#include "Component.h"
#include "Transform.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace pellora {

class Scene;

class GameObject {
public:
    // Makes an object in the current scene (or under `parent`, in the parent's scene).
    static GameObject* Create(std::string name, GameObject* parent = nullptr);
    // Hides the object, calls OnDestroy on its behaviours and frees it at the end of the frame.
    static void Destroy(GameObject* object);
    // Moves a root object to the base scene, which is never unloaded.
    static void DontDestroyOnLoad(GameObject* object);
    // First active object of that name in any loaded scene, or nullptr.
    static GameObject* Find(std::string_view name);
    // First active object with that tag in any loaded scene, or nullptr.
    static GameObject* FindWithTag(std::string_view tag);

    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene* scene() const { return scene_; }

    void SetActive(bool active);
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    bool destroyed() const { return destroyed_; }

    template <typename T, typename... Args> T* AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        static_cast<Component*>(raw)->kind_ = componentKind::of<T>();
        attach(std::move(owned));
        return raw;
    }
    template <typename T> T* GetComponent() const {
        for (const auto& c : components_)
            if (T* t = KindMatch<T>::cast(c.get())) return t;
        return nullptr;
    }
    // Calls `f` on each component of kind T in order, without making a list: the frame path uses
    // it where GetComponents would allocate. Components added by `f` are not visited.
    template <typename T, typename F> void forEachComponent(F&& f) const {
        const std::size_t count = components_.size();
        for (std::size_t i = 0; i < count; ++i)
            if (T* t = KindMatch<T>::cast(components_[i].get())) f(*t);
    }
    template <typename T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (T* t = KindMatch<T>::cast(c.get())) out.push_back(t);
        return out;
    }
    // This object first, then its descendants depth first. Hidden ones only with includeInactive.
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : transform_.children())
            if (T* t = child->gameObject().template GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <typename T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    // This object first, then its parents.
    template <typename T> T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (T* found = t->gameObject().template GetComponent<T>()) return found;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Scene;
    friend class Transform;
    friend class SceneManager;
    GameObject(std::string name, Scene* scene);
    void attach(std::unique_ptr<Component> component);
    void onParentChanged(bool wasActiveInHierarchy);
    void refreshActive(bool nowActive);
    // Sets activeInHierarchy_ and what the behaviours keep of it.
    void setActiveInHierarchy(bool active);
    void destroyTree();
    template <typename T> void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (T* t : GetComponents<T>())
            out.push_back(t);
        for (Transform* child : transform_.children())
            child->gameObject().template collectInChildren<T>(out, includeInactive);
    }

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;
    Scene* scene_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

} // namespace pellora
