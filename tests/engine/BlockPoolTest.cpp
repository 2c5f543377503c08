#include "engine/BlockPool.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using engine::BlockPool;

TEST(BlockPoolTest, GivenBlockIsTakenBackBySameSizeClassOnly) {
    BlockPool pool;
    void* a = pool.Take(17);
    void* b = pool.Take(17);
    ASSERT_NE(a, b);
    pool.Give(a, 17);
    pool.Give(b, 17);
    // Last given, first taken; sizes rounding to the same step share a class.
    EXPECT_EQ(pool.Take(32), b);
    EXPECT_EQ(pool.Take(20), a);
    pool.Give(a, 20);
    void* other = pool.Take(33);
    EXPECT_NE(other, a);
    EXPECT_EQ(pool.Take(18), a);
    pool.Give(a, 18);
    pool.Give(b, 32);
    pool.Give(other, 33);
}

TEST(BlockPoolTest, BlockHoldsItsWholeClassAcrossReuse) {
    // The sanitizer build reports a write past a block the heap gave too small.
    for (std::size_t size : {std::size_t{1}, BlockPool::STEP, BlockPool::STEP + 1, BlockPool::MAX_BLOCK - 1,
                             BlockPool::MAX_BLOCK}) {
        SCOPED_TRACE(size);
        std::size_t whole = (size + BlockPool::STEP - 1) / BlockPool::STEP * BlockPool::STEP;
        BlockPool pool;
        void* block = pool.Take(size);
        std::memset(block, 0xab, whole);
        pool.Give(block, size);
        void* again = pool.Take(whole);
        EXPECT_EQ(again, block);
        std::memset(again, 0xcd, whole);
        pool.Give(again, whole);
    }
}

TEST(BlockPoolTest, SharedPoolServesEverySize) {
    for (std::size_t size :
         {std::size_t{0}, std::size_t{1}, BlockPool::MAX_BLOCK, BlockPool::MAX_BLOCK + 1}) {
        SCOPED_TRACE(size);
        void* block = BlockPool::Allocate(size);
        ASSERT_NE(block, nullptr);
        std::memset(block, 0, size);
        BlockPool::Deallocate(block, size);
    }
    BlockPool::Deallocate(nullptr, 8);
}

}  // namespace
