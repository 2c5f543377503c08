/*
 * Checks that ForEach hands the elements of a container, a lazy view or a pointer to a container
 * to its action in iteration order. A null pointer or an empty std::function is accepted and leads
 * to no call.
 */
#include "framework/util/SequenceExtension.h"

#include <gtest/gtest.h>

#include <functional>
#include <ranges>
#include <string>
#include <vector>

using quorin::SequenceExtension;

namespace {

TEST(SequenceExtensionTest, ForEachRunsInOrderOnAnyRange) {
    std::vector<int> values{3, 1, 2};
    std::vector<int> seen;
    SequenceExtension::ForEach(values, [&](int v) { seen.push_back(v); });
    EXPECT_EQ(seen, (std::vector<int>{3, 1, 2}));

    seen.clear();
    SequenceExtension::ForEach(std::views::iota(0, 4) | std::views::reverse,
                               [&](int v) { seen.push_back(v); });
    EXPECT_EQ(seen, (std::vector<int>{3, 2, 1, 0}));

    std::vector<std::string> words{"a", "b"};
    // Elements arrive as references to the container's own strings, so a change made by the action
    // stays.
    SequenceExtension::ForEach(words, [](std::string& w) { w += "!"; });
    EXPECT_EQ(words, (std::vector<std::string>{"a!", "b!"}));

    int sum = 0;
    // The total lives inside the lambda, so sum goes 3, 4, 6 only if one callable serves the whole
    // walk; a fresh copy per element would end at 2.
    SequenceExtension::ForEach(values, [total = 0, &sum](int v) mutable { sum = total += v; });
    EXPECT_EQ(sum, 6);
}

TEST(SequenceExtensionTest, AbsentSequenceOrActionDoesNothing) {
    int calls = 0;
    std::vector<int>* absent = nullptr;
    SequenceExtension::ForEach(absent, [&](int) { ++calls; });
    EXPECT_EQ(calls, 0);

    // With no action the walk still happens (a lazy range is evaluated) but nothing is called.
    int evaluated = 0;
    auto lazy = std::views::iota(0, 3) | std::views::transform([&](int v) { return ++evaluated + v; });
    SequenceExtension::ForEach(lazy, std::function<void(int)>{});
    EXPECT_EQ(evaluated, 3);

    std::vector<int> values{1, 2};
    SequenceExtension::ForEach(&values, [&](int v) { calls += v; });
    EXPECT_EQ(calls, 3);
}

}  // namespace
