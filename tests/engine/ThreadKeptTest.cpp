#include "core/ThreadKept.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

struct Scratch {
    std::vector<int> items;
};

TEST(ThreadKeptTest, LendsOneKeptObjectAtATimeAndAFreshOneToANestedCall) {
    using Kept = engine::ThreadKept<Scratch>;
    Scratch* first = Kept::With([](Scratch& s) {
        s.items.assign(100, 1);
        return &s;
    });
    Kept::With([&](Scratch& s) {
        EXPECT_EQ(&s, first);  // the same object again, its buffer kept
        EXPECT_GE(s.items.capacity(), 100u);
        Kept::With([&](Scratch& nested) {
            EXPECT_NE(&nested, first);  // lent out already: a fresh one
            EXPECT_TRUE(nested.items.empty());
        });
    });
    std::thread([&] { Kept::With([&](Scratch& s) { EXPECT_NE(&s, first); }); }).join();
    // Lent again after a throw inside the call.
    EXPECT_THROW(Kept::With([](Scratch&) -> int { throw 1; }), int);
    EXPECT_EQ(Kept::With([](Scratch& s) { return &s; }), first);
}

}  // namespace
