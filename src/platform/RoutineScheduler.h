// RoutineScheduler: runs the routines of every behaviour.
//
// Each started routine is a task holding a stack of coroutine frames: awaiting another routine
// pushes it and runs it at once; when it ends the awaiting one resumes in the same step. Stopping
// a task that is running right now (a routine, or its wait condition, hiding its own object) only
// marks it; its frames are destroyed as soon as it next suspends or the condition returns, never
// while they execute. Finished tasks are kept and
// reused by later starts, so starting routines allocates nothing once the scheduler has held its
// busiest number of tasks.
#pragma once

#include "Routine.h"

#include <memory>
#include <vector>

namespace pellora {

struct RoutineTask {
    std::uint64_t id = 0;
    Behaviour* owner = nullptr;
    std::vector<Routine::Handle> stack;
    std::uint64_t lastPass = 0;
    bool running = false;
    bool cancelled = false;
};

class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineHandle start(Behaviour& owner, Routine routine);
    void stop(Behaviour& owner, RoutineHandle handle);
    void stopAll(Behaviour& owner);

    // Resumes every routine whose wait is over (endOfFrame waits only when `endOfFrame`).
    void step(bool endOfFrame);
    std::size_t count() const { return tasks_.size() - finishedCount_; }
    // The clocks went back by these amounts (Time::restart): every wait keeps the time it has left.
    void rebase(double gameSeconds, double realSeconds, std::uint64_t frames);

private:
    static constexpr std::size_t kStackReserve = 4;
    void drive(RoutineTask& task);
    bool ready(const RoutineWait& wait, bool endOfFrame) const;
    void finish(RoutineTask& task);
    void compact();

    std::vector<std::unique_ptr<RoutineTask>> tasks_;
    std::vector<std::unique_ptr<RoutineTask>> spare_; // finished tasks, reused by start
    std::uint64_t nextId_ = 1;
    std::uint64_t pass_ = 1;
    std::size_t finishedCount_ = 0;
};

} // namespace pellora
