/*
 * Turns each co_await in a routine into a record in its promise of what it waits for. Every
 * overload resets the record first, which also drops the condition of the previous wait, and then
 * suspends. The scheduler reads the record to decide when to resume.
 */
#include "Routine.h"

#include "Log.h"
#include "Time.h"

#include <cstdlib>

namespace pellora {

using P = Routine::promise_type;

void P::unhandled_exception() noexcept {
    Log::error("a routine threw; game logic must not throw");
    std::abort();
}

P::Suspend P::await_transform(NextFrame) {
    wait = {};
    wait.kind = RoutineWait::Kind::nextFrame;
    wait.frame = Time::frameCount();
    return {};
}

P::Suspend P::await_transform(EndOfFrame) {
    wait = {};
    wait.kind = RoutineWait::Kind::endOfFrame;
    return {};
}

P::Suspend P::await_transform(WaitForSeconds w) {
    wait = {};
    wait.kind = RoutineWait::Kind::gameTime;
    // The wait is stored as a clock value: 0.5 seconds asked for at 12.0 is over at 12.5.
    wait.until = Time::timeAsDouble() + w.seconds;
    return {};
}

P::Suspend P::await_transform(WaitForSecondsRealtime w) {
    wait = {};
    wait.kind = RoutineWait::Kind::realTime;
    wait.until = Time::realtimeSinceStartup() + w.seconds;
    return {};
}

P::Suspend P::await_transform(WaitUntil w) {
    wait = {};
    wait.kind = RoutineWait::Kind::until;
    wait.condition = std::move(w.condition);
    return {};
}

P::Suspend P::await_transform(WaitWhile w) {
    wait = {};
    wait.kind = RoutineWait::Kind::whileTrue;
    wait.condition = std::move(w.condition);
    return {};
}

P::Suspend P::await_transform(Routine&& routine) {
    wait = {};
    wait.kind = RoutineWait::Kind::child;
    // Ownership moves to the promise; otherwise the awaited Routine's destructor would destroy the
    // frame before it could run.
    child = routine.release();
    return {};
}

} // namespace pellora
