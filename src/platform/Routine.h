// Routines: cooperative tasks written as C++20 coroutines, resumed by the engine once per frame.
//
//   Routine blink() {
//       while (true) {
//           co_await WaitForSeconds{0.5f};          // game time: slowed and stopped by the time scale
//           co_await WaitForSecondsRealtime{0.1f};  // real time: runs through a stopped clock
//           co_await WaitUntil{[&] { return !paused; }};
//           co_await NextFrame{};
//           co_await EndOfFrame{};                  // after this frame's render
//           co_await other();                       // runs `other` at once, resumes when it ends
//       }
//   }
//
// A routine belongs to a Behaviour (Behaviour::StartCoroutine) and stops when its object is
// hidden or destroyed: its frame is destroyed, so its locals are released. Conditions are checked
// in the routine phase of the frame, after Update; a routine that has just waited is not resumed
// again in the same phase. Routines run on the main loop only.
//
// Coroutine frames come from the BlockPool, so a routine started on every hit or shot reuses the
// frame of one that ended instead of allocating.
#pragma once

#include "BlockPool.h"

#include <coroutine>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>

namespace pellora {

class Behaviour;
class RoutineScheduler;
struct RoutineTask;

struct NextFrame {};
struct EndOfFrame {};
struct WaitForSeconds {
    float seconds;
};
struct WaitForSecondsRealtime {
    float seconds;
};
// What a WaitUntil or WaitWhile condition may be: a test that owns nothing it captures (pointers,
// references and plain values only; no shared_ptr, string or function by value). g++ 12 destroys
// a temporary made inside a co_await expression twice, so a condition written there that owned its
// captures would release them twice. Keep what the condition reads in the routine (a local, a
// parameter or a member) and capture a pointer to it.
template <typename F>
concept WaitCondition =
    std::is_trivially_destructible_v<std::remove_cvref_t<F>> && std::is_invocable_r_v<bool, F&>;

struct WaitUntil {
    template <WaitCondition F> WaitUntil(F&& test) : condition(std::forward<F>(test)) {}
    std::function<bool()> condition;
};
struct WaitWhile {
    template <WaitCondition F> WaitWhile(F&& test) : condition(std::forward<F>(test)) {}
    std::function<bool()> condition;
};

// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind { none, nextFrame, endOfFrame, gameTime, realTime, until, whileTrue, child };
    Kind kind = Kind::none;
    double until = 0;        // gameTime / realTime: the clock value to reach
    std::uint64_t frame = 0; // nextFrame: the frame it was asked in
    std::function<bool()> condition;
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        std::coroutine_handle<promise_type> child; // set when awaiting another routine

        static void* operator new(std::size_t size) { return BlockPool::allocate(size); }
        static void operator delete(void* frame, std::size_t size) noexcept {
            BlockPool::release(frame, size);
        }

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        [[noreturn]] void unhandled_exception() noexcept;

        struct Suspend {
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<>) const noexcept {}
            void await_resume() const noexcept {}
        };
        Suspend await_transform(NextFrame);
        Suspend await_transform(EndOfFrame);
        Suspend await_transform(WaitForSeconds w);
        Suspend await_transform(WaitForSecondsRealtime w);
        Suspend await_transform(WaitUntil w);
        Suspend await_transform(WaitWhile w);
        Suspend await_transform(Routine&& child);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Routine() { reset(); }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;

    explicit operator bool() const { return static_cast<bool>(handle_); }
    // Gives up ownership of the coroutine frame (the scheduler takes it).
    Handle release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle h) : handle_(h) {}
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// Identifies a started routine; stays safe to use after the routine ends.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

} // namespace pellora
