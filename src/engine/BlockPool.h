#pragma once
// Memory for scene objects (nodes, components and their life records), kept for reuse: a dialog
// built from its template at each game end and destroyed on close takes back the blocks the last
// one gave up instead of asking the heap again. Blocks are grouped by size in steps of
// BlockPool::STEP up to MAX_BLOCK bytes; larger requests go to the heap. A class with no free block
// grows by a chunk of CHUNK_BYTES cut into blocks, so a new peak of objects costs one heap request
// for many blocks. Freed blocks stay in the process-wide pool for the life of the process.
//
// Under the address sanitizer Allocate and Deallocate go to the heap, so a use after free is still
// caught; a BlockPool instance always keeps blocks, so the pooling itself runs in every build.

#include <array>
#include <cstddef>
#include <mutex>
#include <new>
#include <string>

namespace engine {

class BlockPool {
public:
    static constexpr std::size_t STEP = 16;
    static constexpr std::size_t MAX_BLOCK = 1024;
    static constexpr std::size_t CHUNK_BYTES = 4096;

    // The process-wide pool, or the heap under the address sanitizer.
    static void* Allocate(std::size_t size);
    // `size` is the size the block was allocated with.
    static void Deallocate(void* block, std::size_t size) noexcept;

    BlockPool() = default;
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;
    ~BlockPool();

    // A block of at least `size` bytes, 0 < size <= MAX_BLOCK: the last one given back in its size
    // class, else one of a new chunk of the class's blocks.
    void* Take(std::size_t size);
    void Give(void* block, std::size_t size) noexcept;

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    // Each chunk starts with this link (a STEP-sized header, keeping the blocks aligned).
    struct Chunk {
        Chunk* next;
    };
    void Grow(std::size_t sizeClass);  // under the lock
    // Objects are built on the main thread, but the life records and callback-list states that
    // come from here are freed by whichever thread drops the last weak reference (an SDK worker
    // copies and drops subscribers), so requests take the lock.
    std::mutex _mutex;
    std::array<FreeBlock*, MAX_BLOCK / STEP> _free{};
    Chunk* _chunks = nullptr;
};

// A base whose objects take their memory from the BlockPool: what is built again and again (scene
// objects, a game's rules) reuses the blocks the last ones freed.
struct PoolAllocated {
    static void* operator new(std::size_t size) { return BlockPool::Allocate(size); }
    static void operator delete(void* p, std::size_t size) noexcept { BlockPool::Deallocate(p, size); }
    static void* operator new(std::size_t size, std::align_val_t align) {
        return ::operator new(size, align);
    }
    static void operator delete(void* p, std::size_t, std::align_val_t align) noexcept {
        ::operator delete(p, align);
    }
};

// A standard allocator over BlockPool, for allocate_shared and containers of scene records.
template <class T>
struct BlockPoolAllocator {
    using value_type = T;
    BlockPoolAllocator() = default;
    template <class U>
    BlockPoolAllocator(const BlockPoolAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(BlockPool::Allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { BlockPool::Deallocate(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const BlockPoolAllocator<U>&) const noexcept {
        return true;
    }
};

// Text a scene object keeps (a label's words, a child's path): built from a template with the
// object, its buffer comes from the BlockPool too, so a dialog built again reuses the last one's.
using PoolString = std::basic_string<char, std::char_traits<char>, BlockPoolAllocator<char>>;

}  // namespace engine
