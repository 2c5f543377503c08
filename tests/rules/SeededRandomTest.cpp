/*
 * Pins the number stream of the seeded generator and the list helpers that draw from it. Where
 * draws have to be counted, two generators with the same seed run side by side: one goes through
 * the call under test, the other replays the expected draws. Comparing their next values shows
 * whether both used up equally many samples.
 */
#include "rules/SeededRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "rules/ListExtension.h"

using torqly::ListExtension;
using torqly::SeededRandom;

TEST(SeededRandomTest, SeedZeroRawSamples) {
    SeededRandom r(0);
    EXPECT_EQ(r.InternalSample(), 1559595546);
    EXPECT_EQ(r.InternalSample(), 1755192844);
    EXPECT_EQ(r.InternalSample(), 1649316166);
}

TEST(SeededRandomTest, NegativeSeedsMirrorTheirAbsoluteValue) {
    for (std::int32_t seed : {1, 42, 161803398, 161803399, 1000000007, INT_MAX}) {
        SeededRandom a(seed), b(-seed);
        for (int i = 0; i < 200; ++i)
            ASSERT_EQ(a.InternalSample(), b.InternalSample()) << seed;
    }
    // INT_MIN has no positive 32-bit counterpart, so it is expected to share the stream of
    // INT_MAX.
    SeededRandom min(INT_MIN), max(INT_MAX);
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(min.InternalSample(), max.InternalSample());
}

TEST(SeededRandomTest, DrawsStayInRangeAndUseOneSampleEach) {
    SeededRandom a(7), b(7);
    for (int i = 0; i < 1000; ++i) {
        int v = a.Next(3, 9);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 9);
        // One Sample per Next keeps a and b in step; a unit of 0.5 gives 3 + 3 = 6.
        double unit = b.Sample();
        ASSERT_EQ(v, 3 + static_cast<int>(unit * 6));
    }
    EXPECT_EQ(a.Next(0), 0);
    EXPECT_THROW(a.Next(-1), std::out_of_range);
    EXPECT_THROW(a.Next(5, 4), std::out_of_range);
    // Sample is the product with the reciprocal, not a quotient.
    SeededRandom c(0);
    EXPECT_EQ(c.Sample(), 1559595546 * (1.0 / 2147483647));
}

TEST(ListExtensionTest, ShuffleDrawsFromTheTopAndSwapIgnoresBadIndices) {
    std::vector<int> list{0, 1, 2, 3, 4};
    SeededRandom r(3), check(3);
    ListExtension::Shuffle(list, &r);
    std::vector<int> expected{0, 1, 2, 3, 4};
    // Position i swaps with one from 0 to i, hence the exclusive bound i + 1.
    for (int i = 4; i >= 1; --i)
        std::swap(expected[i], expected[check.Next(0, i + 1)]);
    EXPECT_EQ(list, expected);
    EXPECT_EQ(r.InternalSample(), check.InternalSample());  // exactly count - 1 draws

    std::vector<int> empty;
    ListExtension::Shuffle(empty, &r);
    EXPECT_EQ(ListExtension::GetRandomItem(empty, r), 0);
    EXPECT_EQ(r.InternalSample(), check.InternalSample());  // no draw for an empty list

    std::vector<int> s{1, 2, 3};
    EXPECT_EQ(ListExtension::Swap(s, 0, 2), (std::vector<int>{3, 2, 1}));
    // Swap works in place, so a refused index leaves the result of the first swap.
    EXPECT_EQ(ListExtension::Swap(s, -1, 2), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(ListExtension::Swap(s, 0, 3), (std::vector<int>{3, 2, 1}));
    std::vector<int> unseeded{1, 2, 3, 4};
    ListExtension::Shuffle(unseeded, nullptr);
    // Without a generator the order can't be predicted, so only the contents are compared.
    std::sort(unseeded.begin(), unseeded.end());
    EXPECT_EQ(unseeded, (std::vector<int>{1, 2, 3, 4}));
}
