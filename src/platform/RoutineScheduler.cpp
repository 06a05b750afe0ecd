#include "RoutineScheduler.h"

#include "Component.h"
#include "Time.h"

#include <algorithm>

namespace pellora {

RoutineScheduler::~RoutineScheduler() {
    for (auto& task : tasks_)
        for (auto h : task->stack)
            h.destroy();
}

RoutineHandle RoutineScheduler::start(Behaviour& owner, Routine routine) {
    if (!routine) return {};
    std::unique_ptr<RoutineTask> task;
    if (spare_.empty()) {
        task = std::make_unique<RoutineTask>();
        // Room for routines awaiting routines a few deep, so a reused task seldom grows its stack.
        task->stack.reserve(kStackReserve);
    } else {
        task = std::move(spare_.back());
        spare_.pop_back();
        task->running = task->cancelled = false;
    }
    task->id = nextId_++;
    task->owner = &owner;
    task->stack.push_back(routine.release());
    task->lastPass = pass_;
    RoutineTask* raw = task.get();
    tasks_.push_back(std::move(task));
    owner.routines_.push_back(raw);
    RoutineHandle handle{raw->id};
    drive(*raw);
    return handle;
}

void RoutineScheduler::drive(RoutineTask& task) {
    task.running = true;
    while (!task.stack.empty() && !task.cancelled) {
        Routine::Handle top = task.stack.back();
        top.resume();
        if (task.cancelled) break;
        if (top.done()) {
            top.destroy();
            task.stack.pop_back();
            continue; // the awaiting routine resumes in the same step
        }
        auto& promise = top.promise();
        if (promise.child) {
            task.stack.push_back(std::exchange(promise.child, {}));
            continue; // an awaited routine runs at once
        }
        break;
    }
    task.running = false;
    if (task.cancelled || task.stack.empty()) finish(task);
}

void RoutineScheduler::finish(RoutineTask& task) {
    if (!task.owner) return; // already finished
    // Out of the owner's list before the frames go: destroying them releases what their locals and
    // wait conditions hold, and a destructor there may stop the owner's routines again.
    Behaviour& owner = *std::exchange(task.owner, nullptr);
    std::erase(owner.routines_, &task);
    if (owner.routines_.empty()) decltype(owner.routines_)().swap(owner.routines_);
    ++finishedCount_;
    for (auto it = task.stack.rbegin(); it != task.stack.rend(); ++it)
        it->destroy();
    task.stack.clear();
}

bool RoutineScheduler::ready(const RoutineWait& wait, bool endOfFrame) const {
    using K = RoutineWait::Kind;
    if (endOfFrame) return wait.kind == K::endOfFrame;
    switch (wait.kind) {
    case K::none:
        return true;
    case K::nextFrame:
        return Time::frameCount() > wait.frame;
    case K::endOfFrame:
        return false;
    // A small tolerance keeps sums of fixed steps (0.05 + 0.05 + ...) from missing their frame.
    case K::gameTime:
        return Time::timeAsDouble() + 1e-7 >= wait.until;
    case K::realTime:
        return Time::realtimeSinceStartup() + 1e-7 >= wait.until;
    case K::until:
        return wait.condition();
    case K::whileTrue:
        return !wait.condition();
    case K::child:
        return false;
    }
    return false;
}

void RoutineScheduler::step(bool endOfFrame) {
    ++pass_;
    // Routines started during this pass run at once and wait for the next one.
    const std::size_t count = tasks_.size();
    for (std::size_t i = 0; i < count; ++i) {
        RoutineTask& task = *tasks_[i];
        if (!task.owner || task.running || task.lastPass == pass_) continue;
        // A wait condition may stop its own routine (hide its owner, say). Meanwhile the task
        // counts as running, so the stop only marks it and the condition is not destroyed under
        // its own call; the task finishes once the condition has returned.
        task.running = true;
        const bool resume = ready(task.stack.back().promise().wait, endOfFrame);
        task.running = false;
        if (task.cancelled) {
            finish(task);
            continue;
        }
        if (!resume) continue;
        task.lastPass = pass_;
        drive(task);
    }
    compact();
}

void RoutineScheduler::stop(Behaviour& owner, RoutineHandle handle) {
    for (RoutineTask* task : owner.routines_) {
        if (task->id != handle.id) continue;
        task->cancelled = true;
        if (!task->running) finish(*task);
        return; // ids are unique, and finish has changed the list
    }
}

void RoutineScheduler::stopAll(Behaviour& owner) {
    // finish() takes a task out of the owner's list; a running one stays until it next suspends.
    auto& list = owner.routines_;
    for (std::size_t i = 0; i < list.size();) {
        RoutineTask* task = list[i];
        task->cancelled = true;
        if (!task->running) finish(*task);
        if (i < list.size() && list[i] == task) ++i;
    }
}

void RoutineScheduler::rebase(double gameSeconds, double realSeconds, std::uint64_t frames) {
    using K = RoutineWait::Kind;
    for (auto& task : tasks_) {
        if (!task->owner || task->stack.empty()) continue;
        RoutineWait& wait = task->stack.back().promise().wait;
        if (wait.kind == K::gameTime) wait.until -= gameSeconds;
        if (wait.kind == K::realTime) wait.until -= realSeconds;
        if (wait.kind == K::nextFrame) wait.frame = wait.frame >= frames ? wait.frame - frames : 0;
    }
}

void RoutineScheduler::compact() {
    if (finishedCount_ == 0 || finishedCount_ * 4 < tasks_.size()) return;
    // Finished tasks are kept for reuse with their stack's capacity, in the order they ended.
    std::size_t keep = 0;
    for (std::size_t i = 0; i < tasks_.size(); ++i) {
        if (tasks_[i]->owner == nullptr && !tasks_[i]->running)
            spare_.push_back(std::move(tasks_[i]));
        else if (keep++ != i)
            tasks_[keep - 1] = std::move(tasks_[i]);
    }
    tasks_.resize(keep);
    finishedCount_ = 0;
    for (auto& t : tasks_)
        if (!t->owner) ++finishedCount_;
}

} // namespace pellora
