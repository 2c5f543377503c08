/*
 * Exercises the object pools through items that count their own lifecycle calls, then the pooled
 * collection wrappers, the string builder and the singleton base. An item goes from Pop, which
 * shows it, to Push or ReturnToPool, which recycles it and stamps it with the pool clock; it can
 * be popped again only once that clock has moved past a short freeze. Tests that expect the same
 * object back therefore run a frame between the return and the pop. Pools are shared through
 * instance(), so the expected counts rely on a test starting with fresh pools.
 */
#include "framework/pool/ObjectPool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/FrameworkFixture.h"
#include "framework/pool/DictionaryRI.h"
#include "framework/pool/HashSetRI.h"
#include "framework/pool/ListRIList.h"
#include "framework/pool/NodePoolRoot.h"
#include "framework/pool/Singleton.h"
#include "framework/pool/StringBuilderRI.h"

using quorin::ObjectPool;

namespace {

// Counts the lifecycle calls, so a test can tell a new item (one show) from a reused one (one
// first show, several shows). The tag tells which creator built it, 0 meaning the default
// constructor.
struct Item : quorin::ObjectRecycleItem {
    explicit Item(int tag_ = 0) : tag(tag_) {}
    int tag;
    int firstShows = 0, shows = 0, recycles = 0, disposes = 0;
    void OnFirstShow() override { ++firstShows; }
    void OnShow() override { ++shows; }
    using ObjectRecycleItem::OnRecycle;
    // Declaring this override alone would hide the base overload that takes a callback, hence the
    // using declaration above. The base version is still called so that counting does not replace
    // its recycling work.
    void OnRecycle() override {
        ++recycles;
        ObjectRecycleItem::OnRecycle();
    }
    void Dispose() override { ++disposes; }
};

// A second item type, giving the tests a second pool and an item that does not belong in the pool
// of Item.
struct Other : quorin::ObjectRecycleItem {};

class ObjectPoolTest : public frameworktest::FrameworkFixture {
protected:
    // Runs frames until the pool clock has advanced by seconds (the clock follows scaled time).
    void AdvanceClock(double seconds) {
        // Makes sure the root exists before the frame runs, so that the frame's time reaches its
        // clock.
        quorin::NodePoolRoot::instance();
        Frame(seconds);
    }
    float clock() { return quorin::NodePoolRoot::CurrentTime(); }
};

TEST_F(ObjectPoolTest, PopOnANewPoolBuildsWithTheDefaultConstructorAndShowsOnce) {
    Item* item = ObjectPool<>::Pop<Item>();
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isFirstShow);
    EXPECT_FALSE(item->isRecycled);
    EXPECT_EQ(item->firstShows, 1);
    // A first pop runs both hooks: OnFirstShow comes in addition to OnShow, not in its place.
    EXPECT_EQ(item->shows, 1);
    // The item remembers its pool, which is why ReturnToPool needs no argument in the tests below.
    EXPECT_EQ(item->pool, &ObjectPool<Item>::instance());
    EXPECT_EQ(ObjectPool<Item>::instance().tName, "Item");
}

TEST_F(ObjectPoolTest, ReturnedItemsAreFrozenForTwentyMillisecondsAndHandedOutOldestFirst) {
    // Moves the clock off zero, so that a stamp left at 0 could not pass the recycleTime check
    // below.
    AdvanceClock(0.25);
    Item* a = ObjectPool<>::Pop<Item>();
    Item* b = ObjectPool<>::Pop<Item>();
    ASSERT_TRUE(ObjectPool<Item>::instance().Push(a));
    EXPECT_FLOAT_EQ(a->recycleTime, clock());
    Item* fresh = ObjectPool<>::Pop<Item>();
    EXPECT_NE(fresh, a) << "same frame: frozen";
    Frame(0.01);
    EXPECT_NE(ObjectPool<>::Pop<Item>(), a) << "0.01 s later: still frozen";

    // b returns 0.01 s after a; at +0.02 only a is eligible, and a, the oldest, comes first.
    b->ReturnToPool();
    // a went back at 0.25 and b at 0.26. This frame brings the clock to 0.271, so a has rested
    // 0.021 s and b 0.011 s; the extra millisecond avoids a comparison right on the 0.02 limit.
    Frame(0.011);
    EXPECT_EQ(ObjectPool<>::Pop<Item>(), a);
    EXPECT_NE(ObjectPool<>::Pop<Item>(), b) << "b returned 0.011 s ago";
    // At 0.281 b has rested 0.021 s and is free as well.
    Frame(0.01);
    EXPECT_EQ(ObjectPool<>::Pop<Item>(), b);
    EXPECT_EQ(a->firstShows, 1);
    EXPECT_EQ(a->shows, 2);
}

TEST_F(ObjectPoolTest, AFrozenOldestItemHidesEligibleLaterOnes) {
    // With the clock at 0.25, the recycleTime of 0 given to b below lies far beyond the freeze.
    AdvanceClock(0.25);
    Item* a = ObjectPool<>::Pop<Item>();
    Item* b = ObjectPool<>::Pop<Item>();
    a->ReturnToPool();
    b->ReturnToPool();
    b->recycleTime = 0;  // b alone would be eligible; only the oldest entry is looked at
    Item* c = ObjectPool<>::Pop<Item>();
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);
    // Pop built c instead of searching past a, so both returned items are still cached.
    EXPECT_EQ(ObjectPool<Item>::instance().cacheCount(), 2u);
}

TEST_F(ObjectPoolTest, PushRefusesAbsentRecycledAndForeignItems) {
    Item* item = ObjectPool<>::Pop<Item>();
    auto& pool = ObjectPool<Item>::instance();
    EXPECT_TRUE(pool.Push(item));
    // The item is already marked as recycled. Accepting it twice would put one object in the cache
    // twice and later hand it to two users.
    EXPECT_FALSE(pool.Push(item));
    EXPECT_EQ(pool.cacheCount(), 1u);
    EXPECT_EQ(item->recycles, 1);
    EXPECT_FALSE(pool.Push(static_cast<Item*>(nullptr)));
    Other* other = ObjectPool<>::Pop<Other>();
    // Through the untyped interface the compiler cannot reject an item of another class, so the
    // check has to happen at run time. A refused item is left as it was, not recycled.
    quorin::IPool<>& untyped = pool;
    EXPECT_FALSE(untyped.Push(other));
    EXPECT_EQ(pool.cacheCount(), 1u);
    EXPECT_FALSE(other->isRecycled);
}

TEST_F(ObjectPoolTest, PrepareLeavesFrozenItemsSoAPopInTheSameFrameCreatesAnother) {
    int created = 0;
    auto& pool = ObjectPool<Item>::instance();
    // Tags count up with each creation, so a tag shows both which item came out and how many were
    // built.
    pool.Init([&] { return std::make_unique<Item>(++created); });
    // Each prepared item is shown and returned once, which stamps it and starts its freeze. That
    // is why the pop right after builds tag 4, and why the first item ends with two shows and one
    // recycle after a single pop.
    pool.Prepare(3);
    EXPECT_EQ(created, 3);
    EXPECT_EQ(pool.cacheCount(), 3u);
    Item* fourth = pool.Pop();
    EXPECT_EQ(fourth->tag, 4);
    // 0.05 s is past the freeze, so the oldest prepared item, tag 1, is handed out.
    Frame(0.05);
    Item* first = pool.Pop();
    EXPECT_EQ(first->tag, 1);
    EXPECT_EQ(first->firstShows, 1);
    EXPECT_EQ(first->shows, 2);
    EXPECT_EQ(first->recycles, 1);
}

TEST_F(ObjectPoolTest, TheFirstCreatorStaysUntilDispose) {
    auto& pool = ObjectPool<Item>::instance();
    // Init without a creator already settles on default construction; the second Init changes
    // nothing, so the tag is 0 and not 7.
    pool.Init();
    pool.Init([] { return std::make_unique<Item>(7); });
    EXPECT_EQ(pool.Pop()->tag, 0);
    // Dispose also forgets the creator, so the one passed to the next Pop takes effect.
    pool.Dispose();
    Item* item = ObjectPool<>::Pop<Item>([] { return std::make_unique<Item>(7); });
    EXPECT_EQ(item->tag, 7);
}

TEST_F(ObjectPoolTest, ClearAllPoolDisposesEveryPoolAndTheNextUseRegistersANewOne) {
    Item* item = ObjectPool<>::Pop<Item>();
    Item* cached = ObjectPool<>::Pop<Item>();
    // This pointer is compared and its cache read after the clear, so the checks need the disposed
    // pool object to stay alive.
    auto* old = &ObjectPool<Item>::instance();
    cached->ReturnToPool();
    ObjectPool<>::Pop<Other>();
    EXPECT_EQ(quorin::ObjectPoolRoot::instance()->pools().size(), 2u);
    ObjectPool<>::ClearAllPool();
    EXPECT_TRUE(quorin::ObjectPoolRoot::instance()->pools().empty());
    Item* next = ObjectPool<>::Pop<Item>();
    EXPECT_NE(&ObjectPool<Item>::instance(), old);
    EXPECT_EQ(next->firstShows, 1) << "a new item";
    // An item still in use goes back to the pool that handed it out.
    item->ReturnToPool();
    EXPECT_TRUE(item->isRecycled);
    // The one entry is item; the entry for cached was dropped when the pool was disposed.
    EXPECT_EQ(old->cacheCount(), 1u);
}

TEST_F(ObjectPoolTest, DestroyAllItemCacheEndsOnlyCachedItems) {
    Item* kept = ObjectPool<>::Pop<Item>();
    ObjectPool<>::Pop<Item>()->ReturnToPool();
    ObjectPool<>::ClearAllItemCache();
    EXPECT_EQ(ObjectPool<Item>::instance().cacheCount(), 0u);
    EXPECT_EQ(kept->disposes, 0);
    // The item that was in use during the clear can still go back as usual.
    EXPECT_TRUE(ObjectPool<Item>::instance().Push(kept));
}

TEST_F(ObjectPoolTest, RecycleCallbacksRunOnceInOrderAtTheNextReturn) {
    std::vector<int> calls;
    Item* item = ObjectPool<>::Pop<Item>();
    item->OnRecycle([&] { calls.push_back(1); });
    item->OnRecycle([&] { calls.push_back(2); });
    item->ReturnToPool();
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    Frame(0.05);
    ASSERT_EQ(ObjectPool<>::Pop<Item>(), item);
    item->ReturnToPool();
    // Callbacks are dropped once they have run; kept ones would make this 1, 2, 1, 2.
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
}

TEST_F(ObjectPoolTest, CollectionWrappersComeBackEmptyAndReportContentsAddedWhileCached) {
    auto* list = quorin::ListRI<int>::Pop();
    list->Add(1);
    list->AddRange(std::vector<int>{2, 3});
    list->Insert(0, 9);
    // The list is now 9, 1, 2, 3: the insertion at 0 moved the 3 from index 2 to index 3.
    EXPECT_EQ(list->IndexOf(3), 3);
    list->ReturnToPool();
    EXPECT_EQ(list->Count(), 0);
    Frame(0.05);
    EXPECT_EQ(quorin::ListRI<int>::Pop(), list);
    EXPECT_EQ(log.CountContaining("Collect is not empty"), 0);

    list->ReturnToPool();
    list->Add(5);  // misuse: filled while cached
    Frame(0.05);
    EXPECT_EQ(quorin::ListRI<int>::Pop(), list);
    EXPECT_TRUE(log.Contains("[ListRI] [vector<int>] [OnShow Error] Collect is not empty"));
    EXPECT_EQ(list->Count(), 1) << "handed out all the same";

    auto* set = quorin::HashSetRI<int>::Pop();
    EXPECT_TRUE(set->Add(1));
    EXPECT_FALSE(set->Add(1));
    set->UnionWith(std::vector<int>{2, 3});
    // {1} joined with {2, 3} and stripped of {3} leaves {1, 2}.
    set->ExceptWith(std::vector<int>{3});
    EXPECT_TRUE(set->SetEquals(std::vector<int>{1, 2}));
    EXPECT_TRUE(set->IsProperSubsetOf(std::vector<int>{1, 2, 4}));
    // 2 is in both sets and goes, 5 is only in the argument and is added, which leaves {1, 5}.
    set->SymmetricExceptWith(std::vector<int>{2, 5});
    EXPECT_TRUE(set->SetEquals(std::vector<int>{1, 5}));

    auto* dict = quorin::DictionaryRI<std::string, int>::Pop();
    dict->Add("a", 1);
    // A duplicate key throws and does not overwrite: the value read below is still 1.
    EXPECT_THROW(dict->Add("a", 2), std::invalid_argument);
    int value = 0;
    EXPECT_TRUE(dict->TryGetValue("a", value));
    EXPECT_EQ(value, 1);
    EXPECT_TRUE(dict->Contains({"a", 1}));
    dict->ReturnToPool();
    EXPECT_FALSE(dict->ContainsKey("a"));
}

TEST_F(ObjectPoolTest, ListRIListClearReturnsEveryElementListOnce) {
    quorin::ListRIList<int> lists;
    auto* a = quorin::ListRI<int>::Pop();
    auto* b = quorin::ListRI<int>::Pop();
    a->Add(1);
    b->ReturnToPool();  // already cached: refused again by its pool
    lists.push_back(a);
    lists.push_back(b);
    lists.Clear();
    EXPECT_TRUE(lists.empty());
    EXPECT_TRUE(a->isRecycled);
    EXPECT_EQ(a->Count(), 0);
    // Two and not three: Clear offers b to its pool a second time and the pool refuses it.
    EXPECT_EQ(ObjectPool<quorin::ListRI<int>>::instance().cacheCount(), 2u);
}

TEST_F(ObjectPoolTest, StringBuilderComesBackEmpty) {
    auto* sb = quorin::StringBuilderRI::Pop();
    sb->sb += "hello";
    EXPECT_EQ(sb->ToString(), "hello");
    sb->ReturnToPool();
    // Without this wait the pop would build another builder, and the emptiness check would prove
    // nothing about reuse.
    Frame(0.05);
    auto* again = quorin::StringBuilderRI::Pop();
    EXPECT_EQ(again, sb);
    EXPECT_EQ(again->ToString(), "");
}

// The count sits in a function-local static because it has to outlive the instance, which the test
// disposes and creates again.
struct Counter : quorin::Singleton<Counter> {
    static int& inits() {
        static int n = 0;
        return n;
    }
    void OnInit() override { ++inits(); }
};

TEST_F(ObjectPoolTest, SingletonIsCreatedOnceAndRecreatedAfterDispose) {
    Counter::ResetForTests();
    Counter::inits() = 0;
    Counter* first = Counter::instance();
    EXPECT_EQ(Counter::instance(), first);
    EXPECT_EQ(Counter::inits(), 1);
    first->Dispose();
    Counter* second = Counter::instance();
    ASSERT_NE(second, nullptr);
    // The count proves the new creation; comparing addresses would not, since a new object may
    // land where the old one was.
    EXPECT_EQ(Counter::inits(), 2);
    Counter::ResetForTests();
}

}  // namespace
