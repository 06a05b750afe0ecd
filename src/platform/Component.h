// Component: a part attached to a GameObject. Behaviour adds the per-frame hooks.
//
// Components are owned by their object and live as long as it does. The engine calls the hooks
// of active, enabled behaviours in the frame order documented in Engine.h.
#pragma once

#include "BlockPool.h"
#include "Routine.h"

#include <cstdint>
#include <vector>

namespace pellora {

class GameObject;
class Transform;
class Collider;

class Component {
public:
    virtual ~Component() = default;
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;

private:
    friend class GameObject;
    GameObject* gameObject_ = nullptr;
};

class Behaviour : public Component {
public:
    ~Behaviour() override;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // True when enabled and its object is active in the hierarchy.
    bool isActiveAndEnabled() const;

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
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;   // waiting in the engine's start queue
    bool enabledCalled_ = false; // OnEnable delivered and OnDisable not yet
    // Pool memory, given back when the last routine ends: objects that run a routine now and then
    // share the blocks instead of each keeping its own.
    std::vector<RoutineTask*, PoolAllocator<RoutineTask*>> routines_;
    std::size_t registryIndex_ = SIZE_MAX;
};

} // namespace pellora
