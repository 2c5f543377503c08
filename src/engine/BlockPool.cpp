#include "engine/BlockPool.h"

#include <utility>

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

BlockPool& Shared() {
    // Never destroyed: objects may be freed during static destruction.
    static BlockPool* pool = new BlockPool;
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
    return Pooled(size) ? Shared().Take(size) : ::operator new(size);
}

void BlockPool::Deallocate(void* block, std::size_t size) noexcept {
    if (!block) return;
    if (Pooled(size)) {
        Shared().Give(block, size);
    } else {
        ::operator delete(block);
    }
}

BlockPool::~BlockPool() {
    while (_chunks)
        ::operator delete(std::exchange(_chunks, _chunks->next));
}

void BlockPool::Grow(std::size_t sizeClass) {
    static_assert(sizeof(Chunk) <= STEP && CHUNK_BYTES >= STEP + MAX_BLOCK);
    const std::size_t block = (sizeClass + 1) * STEP;
    const std::size_t count = (CHUNK_BYTES - STEP) / block;
    auto* chunk = static_cast<Chunk*>(::operator new(STEP + count * block));
    chunk->next = _chunks;
    _chunks = chunk;
    // Handed out in address order.
    char* first = reinterpret_cast<char*>(chunk) + STEP;
    for (std::size_t i = count; i-- > 0;) {
        auto* free = reinterpret_cast<FreeBlock*>(first + i * block);
        free->next = _free[sizeClass];
        _free[sizeClass] = free;
    }
}

void* BlockPool::Take(std::size_t size) {
    std::size_t c = ClassOf(size);
    std::lock_guard lock(_mutex);
    if (!_free[c]) Grow(c);
    FreeBlock* block = _free[c];
    _free[c] = block->next;
    return block;
}

void BlockPool::Give(void* block, std::size_t size) noexcept {
    std::size_t c = ClassOf(size);
    std::lock_guard lock(_mutex);
    auto* free = static_cast<FreeBlock*>(block);
    free->next = _free[c];
    _free[c] = free;
}

}  // namespace engine
