// HeapCount: counts the heap allocations made through operator new while it is alive.
//
// The program replaces the global operator new and delete with versions that count (HeapCount.cpp),
// which is why these tests have a program of their own: every other test would be counted too.
// One HeapCount at a time; the frame loop and the tests run on one thread.
#pragma once

namespace pellora {

class HeapCount {
public:
    HeapCount();
    ~HeapCount();
    HeapCount(const HeapCount&) = delete;
    HeapCount& operator=(const HeapCount&) = delete;

    // Allocations since this count began.
    long allocations() const;

private:
    long start_;
};

} // namespace pellora
