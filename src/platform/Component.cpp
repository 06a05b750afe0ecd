/*
 * Turns changes of a behaviour's enabled state into OnEnable and OnDisable calls, and forwards its
 * routines to the current engine. enabledCalled_ pairs the two hooks, and refreshRuns keeps the
 * flag that the engine's frame walks rely on. Without an engine, the routine calls do nothing.
 */
#include "Component.h"

#include "Engine.h"
#include "GameObject.h"
#include "Log.h"
#include "SceneChanges.h"

namespace pellora {

std::uint32_t componentKind::next() {
    static std::uint32_t last = 0;
    return ++last;
}

Transform& Component::transform() const {
    return gameObject_->transform();
}

Behaviour::~Behaviour() {
    if (Engine* engine = Engine::current()) engine->routines().stopAll(*this);
}

void Behaviour::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    SceneChanges::note();
    refreshRuns();
    // On a hidden object the change is only recorded; no hook is called here.
    if (!gameObject().activeInHierarchy()) return;
    if (on && !enabledCalled_) {
        deliverEnable();
    } else if (!on && enabledCalled_) {
        enabledCalled_ = false;
        OnDisable();
    }
}

void Behaviour::deliverEnable() {
    // Set ahead of OnEnable, so that a setEnabled(false) made inside that hook still gets its
    // OnDisable.
    enabledCalled_ = true;
    if (Engine* engine = Engine::current(); engine && !started_) engine->queueStart(*this);
    OnEnable();
}

void Behaviour::refreshRuns() {
    runs_ = started_ && enabled_ && gameObject().activeInHierarchy();
    // The engine holds its own copy of the flag, which would go stale if it were not told here.
    if (Engine* engine = Engine::current()) engine->behaviourRuns(*this, runs_);
}

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && gameObject().activeInHierarchy();
}

RoutineHandle Behaviour::StartCoroutine(Routine routine) {
    Engine* engine = Engine::current();
    if (!engine) return {};
    if (!gameObject().activeInHierarchy()) {
        Log::warn("a routine cannot start on {}: the object is hidden", gameObject().name());
        return {};
    }
    return engine->routines().start(*this, std::move(routine));
}

void Behaviour::StopCoroutine(RoutineHandle handle) {
    if (Engine* engine = Engine::current(); engine && handle) engine->routines().stop(*this, handle);
}

void Behaviour::StopAllCoroutines() {
    if (Engine* engine = Engine::current()) engine->routines().stopAll(*this);
}

} // namespace pellora
