#include "engine/BlockPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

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
    // The sanitizer build reports a write past the chunk a class's blocks were cut from.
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

TEST(BlockPoolTest, AClassGrowsByChunksOfWholeBlocksThatNeverOverlap) {
    for (std::size_t size : {std::size_t{24}, std::size_t{200}, BlockPool::MAX_BLOCK}) {
        SCOPED_TRACE(size);
        const std::size_t whole = (size + BlockPool::STEP - 1) / BlockPool::STEP * BlockPool::STEP;
        BlockPool pool;
        // Several chunks' worth: the class grows more than once.
        std::vector<char*> blocks;
        for (std::size_t i = 0; i < 3 * BlockPool::CHUNK_BYTES / whole + 2; ++i) {
            blocks.push_back(static_cast<char*>(pool.Take(size)));
            std::memset(blocks.back(), static_cast<int>(i), whole);
        }
        std::vector<char*> sorted = blocks;
        std::sort(sorted.begin(), sorted.end());
        for (std::size_t i = 1; i < sorted.size(); ++i)
            EXPECT_GE(static_cast<std::size_t>(sorted[i] - sorted[i - 1]), whole);
        for (std::size_t i = 0; i < blocks.size(); ++i)
            EXPECT_EQ(blocks[i][whole - 1], static_cast<char>(i));  // no block wrote into another
        for (char* b : blocks)
            pool.Give(b, size);
        std::vector<char*> again;
        for (std::size_t i = 0; i < blocks.size(); ++i)
            again.push_back(static_cast<char*>(pool.Take(size)));
        std::sort(again.begin(), again.end());
        EXPECT_EQ(again, sorted);  // the same blocks come back; nothing new was asked for
        for (char* b : again)
            pool.Give(b, size);
    }  // each pool frees its chunks: the sanitizer build reports a leak otherwise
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
