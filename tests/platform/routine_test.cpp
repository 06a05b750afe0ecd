// Routine semantics: the waits, nesting, and stopping with the owner.
#include "platform/Backend.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Time.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

using namespace pellora;

namespace {

class Host : public Behaviour {};

// The tests step the engine by hand through frames(), so a frame count in a test is the number of
// engine.step() calls since the fixture was built. They count on six steps outlasting a 0.5 s wait
// at the 0.1 given to the engine here.
struct RoutineFixture : ::testing::Test {
    Engine engine{makeHeadlessBackend(), EngineOptions{0.1}};
    GameObject* object = nullptr;
    Host* host = nullptr;
    std::vector<std::string> log;

    void SetUp() override {
        // The scene is registered before it is loaded by the same index, and the owner is created
        // after that. Each test therefore starts with one visible object carrying one Host and no
        // routines running.
        engine.scenes().registerScene(0, "Test", nullptr);
        engine.scenes().LoadScene(0);
        object = GameObject::Create("host");
        host = object->AddComponent<Host>();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.step();
    }
};

// The log is taken by reference and the routine's frame keeps only that reference, so the vector
// has to outlive the wait. The fixture's own log does.
Routine realTimeWait(std::vector<std::string>& log) {
    co_await WaitForSecondsRealtime{0.5f};
    log.push_back("real");
}

Routine gameTimeWait(std::vector<std::string>& log) {
    co_await WaitForSeconds{0.5f};
    log.push_back("game");
}

TEST_F(RoutineFixture, RealTimeWaitRunsThroughAStoppedClockAndGameTimeWaitDoesNot) {
    Time::setTimeScale(0);
    host->StartCoroutine(realTimeWait(log));
    host->StartCoroutine(gameTimeWait(log));
    // Six frames carry the real-time wait past 0.5 s, while game time gains nothing at scale 0, so
    // only "real" may be logged.
    frames(6);
    EXPECT_EQ(log, std::vector<std::string>{"real"});
    Time::setTimeScale(1);
    frames(6);
    // The extra parentheses keep the comma in the braces from splitting the macro's arguments; the
    // one-element list above needs none.
    EXPECT_EQ(log, (std::vector<std::string>{"real", "game"}));
}

TEST_F(RoutineFixture, WaitUntilResumesInTheFirstFrameItsConditionHolds) {
    bool open = false;
    std::uint64_t resumedAt = 0;
    // A lambda coroutine reads its captures through the closure object, not from its own frame.
    // The lambda is therefore a named local that outlives the routine; a temporary would leave the
    // captures dangling after the first suspension.
    auto routine = [&]() -> Routine {
        co_await WaitUntil{[&] { return open; }};
        resumedAt = Time::frameCount();
    };
    host->StartCoroutine(routine());
    frames(3);
    EXPECT_EQ(resumedAt, 0u);
    open = true;
    frames(1);
    // Frames count from 1 here, so 0 can stand for "not resumed yet". Three frames pass with the
    // condition false, and the fourth is the first to find it true.
    EXPECT_EQ(resumedAt, 4u);
}

TEST_F(RoutineFixture, WaitWhileResumesWhenItsConditionStopsHolding) {
    bool busy = true;
    bool done = false;
    auto routine = [&]() -> Routine {
        co_await WaitWhile{[&] { return busy; }};
        done = true;
    };
    host->StartCoroutine(routine());
    frames(2);
    EXPECT_FALSE(done);
    busy = false;
    frames(1);
    EXPECT_TRUE(done);
}

TEST_F(RoutineFixture, RunsAtOnceUpToItsFirstWaitThenOncePerFrame) {
    int ticks = 0;
    auto routine = [&]() -> Routine {
        while (true) {
            ++ticks;
            co_await NextFrame{};
        }
    };
    host->StartCoroutine(routine());
    // This is checked before any frame has run, so the first tick comes from StartCoroutine
    // itself. Three frames then add one tick each, giving 4.
    EXPECT_EQ(ticks, 1);
    frames(3);
    EXPECT_EQ(ticks, 4);
}

TEST_F(RoutineFixture, EndOfFrameResumesAfterTheFrameAndBeforeTheNext) {
    std::vector<std::uint64_t> at;
    auto routine = [&]() -> Routine {
        co_await EndOfFrame{};
        at.push_back(Time::frameCount());
        // This second wait begins while the first frame's end is being handled. It must hold until
        // the end of frame 2, so a routine that waits again is not resumed twice in one frame.
        co_await EndOfFrame{};
        at.push_back(Time::frameCount());
    };
    host->StartCoroutine(routine());
    frames(2);
    EXPECT_EQ(at, (std::vector<std::uint64_t>{1, 2}));
}

TEST_F(RoutineFixture, AwaitingARoutineRunsItAtOnceAndResumesWhenItEnds) {
    auto child = [&]() -> Routine {
        log.push_back("child start");
        co_await NextFrame{};
        log.push_back("child end");
    };
    auto parent = [&]() -> Routine {
        log.push_back("parent start");
        // Only the outer routine is handed to the host; the child is started by being awaited. Its
        // end resumes the parent in the same frame, so one frame logs both "child end" and "parent
        // end".
        co_await child();
        log.push_back("parent end");
    };
    host->StartCoroutine(parent());
    EXPECT_EQ(log, (std::vector<std::string>{"parent start", "child start"}));
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"parent start", "child start", "child end", "parent end"}));
}

TEST_F(RoutineFixture, HidingTheOwnerStopsItsRoutinesForGood) {
    int ticks = 0;
    struct Guard {
        bool* released;
        ~Guard() { *released = true; }
    };
    bool released = false;
    auto routine = [&]() -> Routine {
        // The loop never leaves this scope, so the destructor can run only when the suspended
        // routine's frame is destroyed. That makes the flag a direct sign of release.
        Guard guard{&released};
        while (true) {
            ++ticks;
            co_await NextFrame{};
        }
    };
    host->StartCoroutine(routine());
    frames(2);
    object->SetActive(false);
    // No frame runs between hiding and this check, so the release has to happen inside
    // SetActive(false) rather than at the next step.
    EXPECT_TRUE(released) << "the routine's frame and its locals are released";
    int stoppedAt = ticks;
    object->SetActive(true);
    frames(3);
    EXPECT_EQ(ticks, stoppedAt);
}

TEST_F(RoutineFixture, HidingAParentStopsTheRoutinesOfItsChildren) {
    GameObject* child = GameObject::Create("child", object);
    auto* childHost = child->AddComponent<Host>();
    int ticks = 0;
    auto routine = [&]() -> Routine {
        while (true) {
            ++ticks;
            co_await NextFrame{};
        }
    };
    childHost->StartCoroutine(routine());
    // Only the parent is hidden; the child's own active flag is never touched. The single tick is
    // the one made at the start.
    object->SetActive(false);
    frames(2);
    EXPECT_EQ(ticks, 1);
}

TEST_F(RoutineFixture, ARoutineThatHidesItsOwnObjectFinishesItsStepThenStops) {
    int after = 0;
    auto routine = [&]() -> Routine {
        co_await NextFrame{};
        object->SetActive(false);
        ++after; // still runs: the routine stops at its next wait
        co_await NextFrame{};
        ++after;
    };
    host->StartCoroutine(routine());
    // The first frame hides the object and raises the count to 1. The other two give a routine
    // that was wrongly kept the chance to reach the second increment.
    frames(3);
    EXPECT_EQ(after, 1);
}

TEST_F(RoutineFixture, DestroyingTheOwnerStopsItsRoutines) {
    int ticks = 0;
    auto routine = [&]() -> Routine {
        while (true) {
            ++ticks;
            co_await NextFrame{};
        }
    };
    host->StartCoroutine(routine());
    GameObject::Destroy(object);
    frames(2);
    EXPECT_EQ(ticks, 1);
    // The count is read after two frames, so this test requires the routine to be gone by then,
    // not at the moment Destroy is called.
    EXPECT_EQ(engine.routines().count(), 0u);
}

TEST_F(RoutineFixture, StartingOnAHiddenObjectDoesNothing) {
    object->SetActive(false);
    bool ran = false;
    auto routine = [&]() -> Routine {
        ran = true;
        co_return;
    };
    // Calling routine() only creates the routine; its body waits for StartCoroutine to run it. A
    // hidden owner yields a handle that tests false, and the body is never entered, not even up to
    // its first wait.
    EXPECT_FALSE(host->StartCoroutine(routine()));
    EXPECT_FALSE(ran);
}

TEST_F(RoutineFixture, StopCoroutineStopsOnlyThatRoutine) {
    int a = 0, b = 0;
    // The counter is a parameter, so each routine's frame holds its own reference and one lambda
    // can serve both routines. The first stays at its starting tick, and the second reaches 1 + 2
    // = 3.
    auto counter = [](int& n) -> Routine {
        while (true) {
            ++n;
            co_await NextFrame{};
        }
    };
    RoutineHandle first = host->StartCoroutine(counter(a));
    host->StartCoroutine(counter(b));
    host->StopCoroutine(first);
    frames(2);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 3);
}

// A condition owns nothing it captures: one that would (a shared_ptr by value) is refused where it
// is written, since g++ 12 releases what a temporary inside a co_await holds twice.
static_assert(!std::is_constructible_v<WaitUntil, decltype([n = std::shared_ptr<int>()] { return *n > 0; })>);
static_assert(!std::is_constructible_v<WaitWhile, decltype([n = std::shared_ptr<int>()] { return *n > 0; })>);
// A raw pointer captured by value is accepted: the rule is against owning captures, not against
// copies. The lambda is never called, so the null pointer is not read.
static_assert(
    std::is_constructible_v<WaitUntil, decltype([n = static_cast<int*>(nullptr)] { return *n > 0; })>);

// A condition may stop its own routine (hide or destroy its owner, stop its routines). It finishes
// its call on what it captured, is not called again, and the routine's frame is released with the
// state the routine owned.
TEST_F(RoutineFixture, AConditionThatStopsItsOwnRoutineFinishesItsCallThenTheRoutineIsReleased) {
    const struct {
        const char* name;
        std::function<void(RoutineFixture&)> stop;
    } cases[] = {
        {"hides the owner", [](RoutineFixture& f) { f.object->SetActive(false); }},
        {"stops every routine", [](RoutineFixture& f) { f.host->StopAllCoroutines(); }},
        {"destroys the owner", [](RoutineFixture& f) { GameObject::Destroy(f.object); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case leaves its owner hidden, stopped or destroyed, so the next one needs a fresh
        // object and host.
        object = GameObject::Create("host");
        host = object->AddComponent<Host>();
        bool resumed = false;
        // The routine owns the state; its condition reads and writes it through a pointer.
        auto routine = [&](std::shared_ptr<int> state) -> Routine {
            // With the state at 1 the condition stops its routine, then raises the state to 2 and
            // returns false. A further call would make it 3 and return true, which the checks
            // below would catch. After the stop it still reads s from its own closure, which lives
            // in the routine's frame, so that frame must not be freed until the call returns.
            co_await WaitUntil{[this, s = state.get(), &c] {
                if (*s == 1) c.stop(*this);
                return ++*s > 2;
            }};
            resumed = true;
        };
        auto state = std::make_shared<int>(0);
        // The routine gets its own copy of the shared pointer, so the use count is 2 while its
        // frame exists and falls to 1 once it is released.
        host->StartCoroutine(routine(state));
        *state = 1;
        frames(3);
        EXPECT_EQ(*state, 2) << "the condition ran once more, then never again";
        EXPECT_FALSE(resumed);
        EXPECT_EQ(state.use_count(), 1) << "the stopped routine's frame is released";
        EXPECT_EQ(engine.routines().count(), 0u);
    }
}

// Releasing a stopped routine's frame may stop the owner's routines again (a guard in the frame
// that cleans up after itself): the routine being released is not stopped twice, and the others
// stop once.
TEST_F(RoutineFixture, ReleasingAStoppedRoutineMayStopTheOwnersRoutinesAgain) {
    struct Guard {
        Host* host;
        // This re-enters the host's stopping code from inside the release of one of its routines,
        // so the list of routines can change while it is being worked through.
        ~Guard() { host->StopAllCoroutines(); }
    };
    int ticks = 0;
    auto counter = [&]() -> Routine {
        while (true) {
            ++ticks;
            co_await NextFrame{};
        }
    };
    // The unnamed parameter is still stored in the routine's frame, so the guard lives as long as
    // the frame. The condition is never true, so only a stop can end it.
    auto guarded = [](std::shared_ptr<Guard>) -> Routine { co_await WaitUntil{[] { return false; }}; };
    std::weak_ptr<Guard> watch;
    {
        // The temporary Guard is destroyed at the end of this statement and already stops the
        // host's routines. That is why the guard is made before either routine is started.
        auto guard = std::make_shared<Guard>(Guard{host});
        watch = guard;
        // The move leaves the frame as the only owner, so the weak pointer expires exactly when
        // the frame is released.
        host->StartCoroutine(guarded(std::move(guard)));
    }
    host->StartCoroutine(counter());
    frames(1);
    object->SetActive(false);
    frames(2);
    EXPECT_TRUE(watch.expired());
    // One tick at the start and one in the single visible frame; the two frames after hiding add
    // none.
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(engine.routines().count(), 0u);
}

} // namespace
