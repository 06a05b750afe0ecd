// BlockPool: a block given back is handed out again without the heap, an empty size class takes a
// whole chunk at once, and requests above the largest block go to the heap.
#include "HeapCount.h"

#include "platform/BlockPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace pellora {

namespace {

TEST(BlockPool, ABlockGivenBackIsHandedOutAgainForAnySizeOfItsClass) {
    struct Case {
        std::size_t given, asked; // both within one class of 16 bytes
    };
    for (const Case c : {Case{40, 33}, Case{48, 40}, Case{1, 16}, Case{2048, 2033}}) {
        void* block = BlockPool::allocate(c.given);
        BlockPool::release(block, c.given);
        const HeapCount count;
        void* again = BlockPool::allocate(c.asked);
        const long allocations = count.allocations();
        EXPECT_EQ(again, block) << c.given << " then " << c.asked;
        EXPECT_EQ(allocations, 0) << c.given << " then " << c.asked;
        BlockPool::release(again, c.asked);
    }
}

TEST(BlockPool, AnEmptyClassTakesAWholeChunkFromTheHeap) {
    constexpr std::size_t size = 1000;
    const std::size_t block = (size + BlockPool::kGranule - 1) / BlockPool::kGranule * BlockPool::kGranule;
    const std::size_t perChunk = std::max(BlockPool::kMinChunkBlocks, BlockPool::kChunkBytes / block);
    std::vector<void*> taken;
    taken.reserve(4 * perChunk);
    long first = 0, second = 0;
    {
        const HeapCount count;
        // Whatever the class holds already is used up first; then the heap is reached once per chunk.
        while (count.allocations() == 0 && taken.size() < taken.capacity())
            taken.push_back(BlockPool::allocate(size));
        for (std::size_t i = 1; i < perChunk; ++i)
            taken.push_back(BlockPool::allocate(size));
        first = count.allocations();
        taken.push_back(BlockPool::allocate(size));
        second = count.allocations();
    }
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    for (void* p : taken)
        BlockPool::release(p, size);
}

TEST(BlockPool, RequestsAboveTheLargestBlockGoToTheHeap) {
    long allocations = 0;
    void* big = nullptr;
    {
        const HeapCount count;
        big = BlockPool::allocate(BlockPool::kMaxBlock + 1);
        allocations = count.allocations();
    }
    EXPECT_EQ(allocations, 1);
    BlockPool::release(big, BlockPool::kMaxBlock + 1);
}

} // namespace

} // namespace pellora
