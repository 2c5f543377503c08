#include "engine/BlockPool.h"

#include <array>
#include <mutex>

namespace engine {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool POOLED = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool POOLED = false;
#else
constexpr bool POOLED = true;
#endif
#else
constexpr bool POOLED = true;
#endif

struct FreeBlock {
    FreeBlock* next;
};

constexpr std::size_t CLASSES = BlockPool::MAX_BLOCK / BlockPool::STEP;

struct Pool {
    std::mutex mutex;
    std::array<FreeBlock*, CLASSES> free{};
};

Pool& ThePool() {
    // Never destroyed: objects may be freed during static destruction.
    static Pool* pool = new Pool;
    return *pool;
}

bool Pooled(std::size_t size) {
    return POOLED && size > 0 && size <= BlockPool::MAX_BLOCK;
}

std::size_t ClassOf(std::size_t size) {
    return (size + BlockPool::STEP - 1) / BlockPool::STEP - 1;
}

}  // namespace

void* BlockPool::Allocate(std::size_t size) {
    if (!Pooled(size)) return ::operator new(size);
    std::size_t c = ClassOf(size);
    Pool& pool = ThePool();
    {
        std::lock_guard lock(pool.mutex);
        if (FreeBlock* block = pool.free[c]) {
            pool.free[c] = block->next;
            return block;
        }
    }
    return ::operator new((c + 1) * STEP);
}

void BlockPool::Deallocate(void* block, std::size_t size) noexcept {
    if (!block) return;
    if (!Pooled(size)) {
        ::operator delete(block);
        return;
    }
    std::size_t c = ClassOf(size);
    Pool& pool = ThePool();
    std::lock_guard lock(pool.mutex);
    auto* free = static_cast<FreeBlock*>(block);
    free->next = pool.free[c];
    pool.free[c] = free;
}

}  // namespace engine
