// BlockPool: the size-class free lists (see BlockPool.h).
#include "BlockPool.h"

#include <algorithm>
#include <cstddef>
#include <new>

namespace pellora {

namespace {

struct FreeBlock {
    FreeBlock* next;
};

constexpr std::size_t kClasses = BlockPool::kMaxBlock / BlockPool::kGranule;
static_assert(BlockPool::kGranule >= alignof(std::max_align_t));
static_assert(BlockPool::kGranule >= sizeof(FreeBlock));

// Plain pointers with no destructor: blocks released while the process exits still find their list.
struct FreeLists {
    FreeBlock* head[kClasses];
};
constinit FreeLists lists{};

std::size_t classOf(std::size_t size) {
    return size == 0 ? 0 : (size - 1) / BlockPool::kGranule;
}

// Threads a new chunk of blocks of class `c` onto its free list.
void grow(std::size_t c) {
    const std::size_t block = (c + 1) * BlockPool::kGranule;
    const std::size_t count =
        std::max<std::size_t>(BlockPool::kMinChunkBlocks, BlockPool::kChunkBytes / block);
    auto* chunk = static_cast<std::byte*>(::operator new(block* count));
    for (std::size_t i = count; i-- > 0;) {
        auto* free = reinterpret_cast<FreeBlock*>(chunk + i * block);
        free->next = lists.head[c];
        lists.head[c] = free;
    }
}

} // namespace

void* BlockPool::allocate(std::size_t size) {
    if (size > kMaxBlock) return ::operator new(size);
    const std::size_t c = classOf(size);
    if (!lists.head[c]) grow(c);
    FreeBlock* block = lists.head[c];
    lists.head[c] = block->next;
    return block;
}

void BlockPool::release(void* block, std::size_t size) noexcept {
    if (!block) return;
    if (size > kMaxBlock) {
        ::operator delete(block);
        return;
    }
    const std::size_t c = classOf(size);
    auto* free = static_cast<FreeBlock*>(block);
    free->next = lists.head[c];
    lists.head[c] = free;
}

} // namespace pellora
