// Routine semantics: the waits, nesting, and stopping with the owner.
#include "platform/Backend.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Time.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace pellora;

namespace {

class Host : public Behaviour {};

struct RoutineFixture : ::testing::Test {
    Engine engine{makeHeadlessBackend(), EngineOptions{0.1}};
    GameObject* object = nullptr;
    Host* host = nullptr;
    std::vector<std::string> log;

    void SetUp() override {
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
    frames(6);
    EXPECT_EQ(log, std::vector<std::string>{"real"});
    Time::setTimeScale(1);
    frames(6);
    EXPECT_EQ(log, (std::vector<std::string>{"real", "game"}));
}

TEST_F(RoutineFixture, WaitUntilResumesInTheFirstFrameItsConditionHolds) {
    bool open = false;
    std::uint64_t resumedAt = 0;
    auto routine = [&]() -> Routine {
        co_await WaitUntil{[&] { return open; }};
        resumedAt = Time::frameCount();
    };
    host->StartCoroutine(routine());
    frames(3);
    EXPECT_EQ(resumedAt, 0u);
    open = true;
    frames(1);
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
    EXPECT_EQ(ticks, 1);
    frames(3);
    EXPECT_EQ(ticks, 4);
}

TEST_F(RoutineFixture, EndOfFrameResumesAfterTheFrameAndBeforeTheNext) {
    std::vector<std::uint64_t> at;
    auto routine = [&]() -> Routine {
        co_await EndOfFrame{};
        at.push_back(Time::frameCount());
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
        Guard guard{&released};
        while (true) {
            ++ticks;
            co_await NextFrame{};
        }
    };
    host->StartCoroutine(routine());
    frames(2);
    object->SetActive(false);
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
    EXPECT_EQ(engine.routines().count(), 0u);
}

TEST_F(RoutineFixture, StartingOnAHiddenObjectDoesNothing) {
    object->SetActive(false);
    bool ran = false;
    auto routine = [&]() -> Routine {
        ran = true;
        co_return;
    };
    EXPECT_FALSE(host->StartCoroutine(routine()));
    EXPECT_FALSE(ran);
}

TEST_F(RoutineFixture, StopCoroutineStopsOnlyThatRoutine) {
    int a = 0, b = 0;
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

} // namespace
