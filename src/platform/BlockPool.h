// BlockPool: recycled memory for the small objects the frame loop makes and drops all the time,
// routine frames and tween cores.
//
// A run starts routines and tweens on every hit, shot and spawn, and each would otherwise be a
// trip to the heap. The pool keeps one free list per size class (multiples of 16 bytes up to
// kMaxBlock): a freed block goes onto its list and the next request of that class takes it back.
// An empty list takes a whole chunk of blocks from the heap at once, so the rare new peak of a
// busy run rarely reaches the heap, and once a run has reached its busiest mix nothing more is
// allocated. The cost is that memory never goes back to the system: the pool holds the peak
// number of blocks of each class, rounded up to whole chunks, for the life of the process (a few
// hundred kilobytes in a busy run). Larger requests go straight to the heap. Blocks are handed
// out and returned on the main loop only; there is no lock.
#pragma once

#include <cstddef>
#include <memory>

namespace pellora {

class BlockPool {
public:
    static constexpr std::size_t kGranule = 16;
    static constexpr std::size_t kMaxBlock = 2048;
    // An empty list grows by a chunk of about this many bytes (at least kMinChunkBlocks blocks).
    static constexpr std::size_t kChunkBytes = 8192;
    static constexpr std::size_t kMinChunkBlocks = 4;

    // `size` bytes aligned for any ordinary type; release with the same size.
    static void* allocate(std::size_t size);
    static void release(void* block, std::size_t size) noexcept;
};

// A standard allocator over the pool, for std::allocate_shared and containers of pooled nodes.
template <typename T> struct PoolAllocator {
    using value_type = T;
    PoolAllocator() = default;
    template <typename U> PoolAllocator(const PoolAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(BlockPool::allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { BlockPool::release(p, n * sizeof(T)); }
    template <typename U> bool operator==(const PoolAllocator<U>&) const noexcept { return true; }
};

// A shared object made in the pool.
template <typename T, typename... Args> std::shared_ptr<T> makePooledShared(Args&&... args) {
    return std::allocate_shared<T>(PoolAllocator<T>{}, std::forward<Args>(args)...);
}

} // namespace pellora
