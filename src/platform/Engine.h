// Engine: the frame loop and the registries behind the object model.
//
// One Engine exists at a time (Engine::current()); the game, the simulator and the tests each make
// their own with a backend. A frame runs in this order:
//   1. input (the backend's events), scene loading steps, Start of new behaviours, then systems of
//      phase `input` (the UI event system routes this frame's touches before anyone reads them)
//   2. Update
//   3. routines
//   4. systems of phase `tweens`, then `animation` (animators, skeletons, particles)
//   5. systems of phase `physics` (moves, then trigger and collision events)
//   6. LateUpdate
//   7. render (world drawables through the main camera, then screen drawables)
//   8. end-of-frame routines, then destroyed objects are freed
//
// Shared services: the running engine is the one process-wide object of the engine layer
// (Engine::current(), or Engine::get() where an engine is sure to run), and every service it
// shares is owned by it and reached through it: the scenes, routines, input and backend as members,
// and the frame systems (the UI event system, tweens, animators, rigs, particles, the physics
// world) by kind with system<T>() and ensureSystem<T>(). A system is made on first use, in the
// phase its class names, and stepped within its phase in the order of the kinds' names (not of
// first use, so a run's animators and rigs step in the same order after a lobby as in the
// simulator; one made during its own phase steps from the next frame); it lives as long as the engine, so a
// test's or a simulated run's engine starts with none. The accessors game code calls are one-line
// shorthands over that, through runningSystem<T>() and findRunningSystem<T>() below:
// EventSystem::current() and ensure(), TweenSystem::instance(), PhysicsWorld::instance(). No locks:
// everything runs on the main loop. The program's configuration, set once at start before any
// engine exists and the same for every engine it makes, is not an engine service and stays with
// its module: the data folder (Resources), the save folder (Application) and Settings.
#pragma once

#include "Backend.h"
#include "Input.h"
#include "RoutineScheduler.h"
#include "SceneManager.h"

#include <cstdint>
#include <memory>
#include <typeinfo>
#include <vector>

namespace pellora {

class Behaviour;
class Component;
class Drawable;
class Renderer;

enum class FramePhase { input, tweens, animation, physics };

// A service stepped once per frame in its phase (tweens, animators, physics, ...). Each kind names
// that phase as `static constexpr FramePhase phase`.
class FrameSystem {
public:
    virtual ~FrameSystem() = default;
    virtual void step() = 0;
};

struct EngineOptions {
    double fixedStep = 0; // seconds per frame; 0 follows the real clock
    std::uint64_t seed = 0;
};

class Engine {
public:
    Engine(std::unique_ptr<Backend> backend, EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* current() { return current_; }
    // The seed the engine's generator started from.
    std::uint64_t seed() const { return seed_; }
    static Engine& get() { return *current_; }

    SceneManager& scenes() { return scenes_; }
    RoutineScheduler& routines() { return routines_; }
    Input& input() { return input_; }
    Backend& backend() { return *backend_; }
    Renderer* renderer() { return backend_->renderer(); }

    // The system of kind T, or nullptr while none has been made.
    template <typename T> T* system() const {
        for (const auto& s : systems_)
            if (*s.kind == typeid(T)) return static_cast<T*>(s.system.get());
        return nullptr;
    }
    // The system of kind T, made in its phase when missing.
    template <typename T> T& ensureSystem() {
        if (T* existing = system<T>()) return *existing;
        auto made = std::make_unique<T>();
        T& ref = *made;
        systems_.push_back({T::phase, &typeid(T), std::move(made)});
        orderStale_ = true;
        return ref;
    }

    // Runs one frame; false once the application asked to quit. Without `draw` the frame is not
    // rendered (a frame a later one draws over, as when a replay is shown faster than the display).
    bool step(bool draw = true);
    // Runs until quit, or for `frames` frames when it is not negative.
    void run(long frames = -1);
    // Runs the fixed-step mode against the backend's clock until quit, or for `steps` steps when it
    // is not negative: each pass takes as many steps as the real time since the last one holds
    // (none on a fast display, several after a slow frame, at most `maxCatchUp`, so a stall slows
    // the game instead of leaping it) and draws only the last. Without a fixed step it is run().
    void runAtFixedRate(long steps = -1, int maxCatchUp = 8);
    // Starts the clocks again from 0 (Time::restart) in the middle of a frame, as a run does when it
    // begins; routines already waiting keep the time they have left.
    void restartClock();
    void quit() { quitting_ = true; }
    bool quitting() const { return quitting_; }

    // Object model side.
    void onComponentAdded(Component& component);
    void onComponentRemoved(Component& component);
    std::size_t behaviourCount() const { return behaviours_.size() - freeBehaviourSlots_; }
    // Queues a behaviour that has not started for Start at the next frame's start (once).
    void queueStart(Behaviour& behaviour);
    // Keeps the frame's walks' copy of whether a registered behaviour runs this frame.
    void behaviourRuns(const Behaviour& behaviour, bool runs);

private:
    void startPending();
    void render();
    void compactRegistries();
    template <typename Call> void walkRunning(std::size_t count, Call call);
    void stepSystems(FramePhase phase);

    static inline Engine* current_ = nullptr;
    std::unique_ptr<Backend> backend_;
    Input input_;
    RoutineScheduler routines_;
    SceneManager scenes_;
    struct SystemEntry {
        FramePhase phase;
        const std::type_info* kind;
        std::unique_ptr<FrameSystem> system;
    };
    std::vector<SystemEntry> systems_;   // in the order made
    std::vector<std::size_t> stepOrder_; // systems_ by phase, then by kind name
    bool orderStale_ = false;
    std::vector<Behaviour*> behaviours_;
    // Whether each registered behaviour runs this frame (Behaviour::runsThisFrame), indexed like
    // behaviours_. The walks read these bytes, eight at a time, and touch only the behaviours that
    // run: a pool of thousands of hidden objects costs a few hundred loads instead of a cache miss
    // per object.
    std::vector<std::uint8_t> runs_;
    std::size_t freeBehaviourSlots_ = 0;
    std::vector<Behaviour*> pendingStart_;
    std::vector<Behaviour*> startBatch_; // the queue being started, swapped with pendingStart_
    std::vector<Drawable*> drawables_;
    std::vector<Drawable*> drawList_;
    double lastClock_ = 0;
    std::uint64_t seed_ = 0;
    bool quitting_ = false;
    // False for the steps of a pass that a later step of the same pass draws over.
    bool drawing_ = true;
};

// The running engine's system of kind T, made when missing; nullptr without an engine.
template <typename T> T* runningSystem() {
    Engine* engine = Engine::current();
    return engine ? &engine->ensureSystem<T>() : nullptr;
}

// The running engine's system of kind T if it has one (for paths that must not make it, such as
// leaving it); nullptr otherwise.
template <typename T> T* findRunningSystem() {
    Engine* engine = Engine::current();
    return engine ? engine->system<T>() : nullptr;
}

} // namespace pellora
