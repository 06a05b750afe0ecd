// Component: a part attached to a GameObject. Behaviour adds the per-frame hooks.
//
// Components are owned by their object and live as long as it does. The engine calls the hooks
// of active, enabled behaviours in the frame order documented in Engine.h.
#pragma once

#include "BlockPool.h"
#include "Routine.h"

#include <cstdint>
#include <type_traits>
#include <vector>

namespace pellora {

class GameObject;
class Transform;
class Collider;

// Dense ids of the concrete component kinds, given on first use (1, 2, ...; 0 is "not known").
// GameObject::AddComponent<T> stamps each component with its kind, so a look-up by kind compares
// small integers and remembers, per asked type, which kinds are of it (KindMatch below), instead of
// walking the class hierarchy with dynamic_cast for every component it passes.
namespace componentKind {
std::uint32_t next();
template <typename T> std::uint32_t of() {
    static const std::uint32_t id = next();
    return id;
}
} // namespace componentKind

class Component {
public:
    virtual ~Component() = default;
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;

    // The concrete kind (componentKind::of<T>() of the type it was added as), 0 before it is added.
    std::uint32_t kind() const { return kind_; }
    // True for behaviours (and so drawables), known without a cast.
    bool isBehaviour() const { return behaviour_; }
    bool isDrawable() const { return drawable_; }

protected:
    bool behaviour_ = false;
    bool drawable_ = false;

private:
    friend class GameObject;
    GameObject* gameObject_ = nullptr;
    std::uint32_t kind_ = 0;
};

// Whether components of each kind are a T: learnt once per kind with dynamic_cast, then read.
template <typename T> struct KindMatch {
    static inline std::vector<std::int8_t> known; // by kind: 0 not asked yet, 1 is a T, -1 is not

    static T* cast(Component* c) {
        if constexpr (std::is_base_of_v<Component, T> && std::is_final_v<T>) {
            return c->kind() == componentKind::of<T>() ? static_cast<T*>(c) : nullptr;
        } else {
            const std::uint32_t kind = c->kind();
            if (kind == 0) return dynamic_cast<T*>(c);
            if (kind >= known.size()) known.resize(kind + 1, 0);
            std::int8_t& k = known[kind];
            if (k == 0) k = dynamic_cast<T*>(c) ? 1 : -1;
            if (k < 0) return nullptr;
            if constexpr (std::is_base_of_v<Component, T>)
                if (kind == componentKind::of<T>()) return static_cast<T*>(c);
            return dynamic_cast<T*>(c);
        }
    }
};

class Behaviour : public Component {
public:
    Behaviour() { behaviour_ = true; }
    ~Behaviour() override;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // True when enabled and its object is active in the hierarchy.
    bool isActiveAndEnabled() const;
    // Started, enabled and active: what the frame's Update and LateUpdate walks ask of every
    // behaviour. Kept as one flag, set again wherever one of the three changes, so the walks read
    // the behaviour alone and not its object.
    bool runsThisFrame() const { return runs_; }

    // Hooks. Awake runs once, when the object is first active; OnEnable/OnDisable on each change;
    // Start once before the first Update; OnDestroy when the object or component is destroyed.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Contact hooks, delivered in the physics phase of the frame.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(Collider& /*other*/) {}
    virtual void OnCollisionExit(Collider& /*other*/) {}

    // Starts a routine owned by this behaviour: it runs at once up to its first wait. It stops
    // when this behaviour's object is hidden or destroyed. Starting on a hidden object does
    // nothing and returns an empty handle.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();

private:
    friend class GameObject;
    friend class RoutineScheduler;
    friend class Engine;
    // Delivers OnEnable; a behaviour that has not started yet joins the engine's start queue.
    void deliverEnable();
    void refreshRuns();
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool runs_ = false;          // started_ && enabled_ && the object active in the hierarchy
    bool startQueued_ = false;   // waiting in the engine's start queue
    bool enabledCalled_ = false; // OnEnable delivered and OnDisable not yet
    // Pool memory, given back when the last routine ends: objects that run a routine now and then
    // share the blocks instead of each keeping its own.
    std::vector<RoutineTask*, PoolAllocator<RoutineTask*>> routines_;
    std::size_t registryIndex_ = SIZE_MAX;
};

} // namespace pellora
