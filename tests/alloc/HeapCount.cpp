// HeapCount: the counting operator new and delete (see HeapCount.h).
#include "HeapCount.h"

#include <cstdlib>
#include <new>

namespace {

// Allocations made while a HeapCount is alive. Plain globals: the tests run on one thread.
bool counting = false;
// Never reset: a HeapCount notes the value at its start and reports the difference, so 5 at the
// start and 7 later reads as 2.
long countedAllocations = 0;

void* allocate(std::size_t size) {
    // Counted before the attempt, so a request that then fails is in the total too.
    if (counting) ++countedAllocations;
    // malloc(0) may return null, which would pass for a failure here, so an empty request asks for
    // one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t align) {
    if (counting) ++countedAllocations;
    const auto a = static_cast<std::size_t>(align);
    // The size is rounded up to a multiple of the alignment: 40 bytes at 32 become (40 + 31) / 32
    // * 32 = 64.
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    // The exception must be caught here: leaving a noexcept function it would end the program.
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t align) {
    return allocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return allocateAligned(size, align);
}
void operator delete(void* p) noexcept {
    // free takes back both malloc and aligned_alloc memory, so the other forms can ignore size and
    // alignment.
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

namespace pellora {

HeapCount::HeapCount() : start_(countedAllocations) {
    counting = true;
}

HeapCount::~HeapCount() {
    counting = false;
}

long HeapCount::allocations() const {
    return countedAllocations - start_;
}

} // namespace pellora
