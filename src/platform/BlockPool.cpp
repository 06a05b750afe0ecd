// BlockPool: the size-class free lists (see BlockPool.h).
#include "BlockPool.h"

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
    std::size_t count;
};
constinit FreeLists lists{};

std::size_t classOf(std::size_t size) {
    return size == 0 ? 0 : (size - 1) / BlockPool::kGranule;
}

} // namespace

void* BlockPool::allocate(std::size_t size) {
    if (size > kMaxBlock) return ::operator new(size);
    const std::size_t c = classOf(size);
    if (FreeBlock* block = lists.head[c]) {
        lists.head[c] = block->next;
        --lists.count;
        return block;
    }
    return ::operator new((c + 1) * kGranule);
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
    ++lists.count;
}

std::size_t BlockPool::freeBlocks() {
    return lists.count;
}

} // namespace pellora
