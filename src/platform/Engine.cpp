/*
 * Runs the game one frame at a time: step advances the clock, reads input, starts waiting
 * behaviours, then runs updates, routines, systems, drawing and clean-up in a fixed order.
 * behaviours_ and runs_ are parallel arrays, tied to each behaviour by registryIndex_, so a frame
 * walk reads the flags and touches only behaviours that run. Removal empties a slot, and
 * compactRegistries closes the gaps once the frame's walks are over. run steps without pausing,
 * while runAtFixedRate paces the steps by the backend's clock.
 */
#include "Engine.h"

#include "Camera.h"
#include "Drawable.h"
#include "GameObject.h"
#include "Log.h"
#include "Random.h"
#include "Renderer.h"
#include "Time.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string_view>
#include <thread>

namespace pellora {

Engine::Engine(std::unique_ptr<Backend> backend, EngineOptions options)
    : backend_(std::move(backend)), seed_(options.seed) {
    if (current_) Log::warn("a second engine replaces the first");
    current_ = this;
    Time::reset(options.fixedStep);
    Random::InitState(options.seed);
    // Read last, so the first step's elapsed time does not include the set-up above.
    lastClock_ = backend_->clock();
}

Engine::~Engine() {
    // Objects first, while the systems they unregister from still exist.
    scenes_.unloadAll();
    systems_.clear();
    if (current_ == this) current_ = nullptr;
}

void Engine::onComponentAdded(Component& component) {
    if (component.isBehaviour()) {
        auto* b = static_cast<Behaviour*>(&component);
        b->registryIndex_ = behaviours_.size();
        behaviours_.push_back(b);
        runs_.push_back(b->runsThisFrame());
        queueStart(*b);
    }
    if (component.isDrawable()) {
        auto* d = static_cast<Drawable*>(&component);
        static std::uint64_t sequence = 0;
        d->sequence_ = ++sequence;
        d->drawIndex_ = drawables_.size();
        drawables_.push_back(d);
    }
}

void Engine::onComponentRemoved(Component& component) {
    if (component.isBehaviour()) {
        auto* b = static_cast<Behaviour*>(&component);
        if (b->registryIndex_ < behaviours_.size() && behaviours_[b->registryIndex_] == b) {
            // The slot is emptied and not erased, since a walk may be in progress and the later
            // behaviours' indices must stay valid.
            behaviours_[b->registryIndex_] = nullptr;
            runs_[b->registryIndex_] = 0;
            ++freeBehaviourSlots_;
        }
        // A Start call may be what removes it, so the batch being walked is searched too; nulling
        // entries in place keeps that loop's iterators valid.
        if (b->startQueued_)
            for (auto* queue : {&pendingStart_, &startBatch_})
                std::replace(queue->begin(), queue->end(), b, static_cast<Behaviour*>(nullptr));
        routines_.stopAll(*b);
    }
    if (component.isDrawable()) {
        auto* d = static_cast<Drawable*>(&component);
        if (d->drawIndex_ < drawables_.size() && drawables_[d->drawIndex_] == d) {
            // The last drawable fills the gap; the changed order does no harm because render sorts
            // its own list.
            drawables_[d->drawIndex_] = drawables_.back();
            drawables_[d->drawIndex_]->drawIndex_ = d->drawIndex_;
            drawables_.pop_back();
        }
    }
}

void Engine::queueStart(Behaviour& behaviour) {
    if (behaviour.started_ || behaviour.startQueued_) return;
    behaviour.startQueued_ = true;
    pendingStart_.push_back(&behaviour);
}

void Engine::behaviourRuns(const Behaviour& behaviour, bool runs) {
    const std::size_t i = behaviour.registryIndex_;
    if (i < behaviours_.size() && behaviours_[i] == &behaviour) runs_[i] = runs;
}

template <typename Call> void Engine::walkRunning(std::size_t count, Call call) {
    // Behaviours may start, stop, hide or be added while the walk goes on: each flag is read when
    // the walk reaches it, and those added beyond `count` wait for the next frame.
    for (std::size_t i = 0; i < count && i < runs_.size();) {
        // Eight flags are tested as one integer, so idle stretches are skipped cheaply. With 10
        // behaviours and the first eight idle, i jumps to 8, and the last two are read singly
        // because a full eight would pass the end of runs_.
        if (i + 8 <= runs_.size()) {
            std::uint64_t eight;
            std::memcpy(&eight, runs_.data() + i, sizeof eight);
            if (eight == 0) {
                i += 8;
                continue;
            }
        }
        const std::size_t end = std::min({i + 8, count, runs_.size()});
        for (; i < end && i < runs_.size(); ++i)
            if (runs_[i]) call(*behaviours_[i]);
    }
}

void Engine::startPending() {
    if (pendingStart_.empty()) return;
    // Start may add behaviours; they start next frame. A hidden one leaves the queue and joins it
    // again when it is shown (Behaviour::deliverEnable), so a pool of hidden objects costs nothing
    // per frame. Both lists keep their capacity.
    startBatch_.swap(pendingStart_);
    for (Behaviour* b : startBatch_) {
        if (!b) continue;
        b->startQueued_ = false;
        if (!b->isActiveAndEnabled() || b->gameObject().destroyed()) continue;
        // Set before refreshRuns, which reads it. The first Update can then follow in this same
        // frame, since step calls startPending ahead of the walk.
        b->started_ = true;
        b->refreshRuns();
        b->Start();
    }
    startBatch_.clear();
}

bool Engine::step(bool draw) {
    if (quitting_) return false;
    double now = backend_->clock();
    Time::advance(now - lastClock_);
    lastClock_ = now;

    input_.beginFrame();
    // A close request lets this frame finish; step then returns false, and later calls return at
    // once.
    if (!backend_->pollEvents(input_)) quitting_ = true;
    scenes_.step();
    startPending();
    stepSystems(FramePhase::input);

    // Taken once for both walks, so a behaviour added during Update gets neither Update nor
    // LateUpdate this frame.
    const std::size_t count = behaviours_.size();
    walkRunning(count, [](Behaviour& b) { b.Update(); });
    routines_.step(false);
    for (FramePhase phase : {FramePhase::tweens, FramePhase::animation, FramePhase::physics})
        stepSystems(phase);
    walkRunning(count, [](Behaviour& b) { b.LateUpdate(); });
    if (drawing_ && draw) render();
    routines_.step(true);
    input_.endFrame();
    scenes_.collectGarbage();
    compactRegistries();
    return !quitting_;
}

void Engine::stepSystems(FramePhase phase) {
    if (orderStale_) {
        stepOrder_.resize(systems_.size());
        for (std::size_t i = 0; i < stepOrder_.size(); ++i)
            stepOrder_[i] = i;
        std::sort(stepOrder_.begin(), stepOrder_.end(), [this](std::size_t a, std::size_t b) {
            const SystemEntry &x = systems_[a], &y = systems_[b];
            if (x.phase != y.phase) return x.phase < y.phase;
            // Within a phase the name decides, so the order does not depend on which system was
            // made first.
            return std::string_view(x.kind->name()) < std::string_view(y.kind->name());
        });
        orderStale_ = false;
    }
    // A system made while its phase steps joins the order at the next phase's start.
    for (std::size_t i = 0; i < stepOrder_.size(); ++i)
        if (systems_[stepOrder_[i]].phase == phase) systems_[stepOrder_[i]].system->step();
}

void Engine::restartClock() {
    // Read before the restart, because rebase is given the old clock's values.
    const double game = Time::timeAsDouble(), real = Time::realtimeSinceStartup();
    const std::uint64_t frames = Time::frameCount();
    Time::restart();
    routines_.rebase(game, real, frames);
}

void Engine::render() {
    Renderer* renderer = backend_->renderer();
    if (!renderer) return;
    Camera* camera = Camera::main();
    renderer->beginFrame(camera ? camera->backgroundColor : Color::black());
    drawList_.clear();
    for (Drawable* d : drawables_)
        if (d->isActiveAndEnabled()) drawList_.push_back(d);
    std::sort(drawList_.begin(), drawList_.end(), [](const Drawable* a, const Drawable* b) {
        if (a->space_ != b->space_) return a->space_ < b->space_;
        if (a->sortingOrder_ != b->sortingOrder_) return a->sortingOrder_ < b->sortingOrder_;
        // Unique per drawable, so ties are settled the same way each frame although std::sort is
        // not stable.
        return a->sequence_ < b->sequence_;
    });
    DrawContext context{*renderer, camera};
    for (Drawable* d : drawList_)
        d->draw(context);
    renderer->endFrame();
    backend_->present();
}

void Engine::compactRegistries() {
    // Compacts only when at least 64 slots are free and they make up a quarter of the array: with
    // 400 slots it waits for 100.
    if (freeBehaviourSlots_ * 4 < behaviours_.size() || freeBehaviourSlots_ < 64) return;
    std::erase(behaviours_, nullptr);
    runs_.resize(behaviours_.size());
    for (std::size_t i = 0; i < behaviours_.size(); ++i) {
        behaviours_[i]->registryIndex_ = i;
        runs_[i] = behaviours_[i]->runsThisFrame();
    }
    freeBehaviourSlots_ = 0;
    std::erase(pendingStart_, nullptr);
}

void Engine::run(long frames) {
    for (long i = 0; frames < 0 || i < frames; ++i)
        if (!step()) break;
}

void Engine::runAtFixedRate(long steps, int maxCatchUp) {
    if (!Time::fixedStep()) return run(steps);
    const double stepSeconds = Time::fixedStepSeconds();
    double due = backend_->clock();
    for (long taken = 0; steps < 0 || taken < steps;) {
        const double now = backend_->clock();
        if (now < due) {
            std::this_thread::sleep_for(std::chrono::duration<double>(std::min(due - now, stepSeconds)));
            continue;
        }
        // `due` is when the next step should run, and the 1 counts that step itself. At 0.02 s a
        // step and 0.05 s late, pass is 2 + 1 = 3, and `due` then moves on by 0.06 s, to 0.01 s
        // after `now`.
        long pass = static_cast<long>((now - due) / stepSeconds) + 1;
        if (pass > maxCatchUp) {
            pass = maxCatchUp;
            due = now - static_cast<double>(pass - 1) * stepSeconds; // the rest of the backlog is dropped
        }
        if (steps >= 0) pass = std::min(pass, steps - taken);
        for (long i = 0; i < pass; ++i) {
            // Only the last step of a pass is drawn; the flag is then set back so that a direct
            // call of step draws again.
            drawing_ = i + 1 == pass;
            const bool going = step();
            drawing_ = true;
            ++taken;
            if (!going) return;
        }
        due += static_cast<double>(pass) * stepSeconds;
    }
}

} // namespace pellora
