#include "framework/loop/Loom.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/Time.h"
#include "framework/FrameworkFixture.h"
#include "framework/loop/AppLoopEvent.h"
#include "framework/loop/EventManager.h"

using quorin::Loom;

namespace {

class LoomTest : public frameworktest::FrameworkFixture {
protected:
    LoomTest() {
        quorin::Framework::Init();
        Frame();  // the hubs start ticking
    }
};

TEST_F(LoomTest, BackgroundCallbacksRunInOrderOnTheMainThreadAtTheNextDrain) {
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    std::thread worker([&] {
        Loom::QueueOnMainThread([&] {
            order.push_back(1);
            threads.push_back(std::this_thread::get_id());
        });
        Loom::QueueOnMainThread([&] { order.push_back(2); });
    });
    worker.join();
    EXPECT_TRUE(order.empty());
    Frame();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(threads.at(0), std::this_thread::get_id());
}

TEST_F(LoomTest, ACallbackQueuedByACallbackWaitsOneFrame) {
    std::vector<int> frames;
    Loom::QueueOnMainThread([&] {
        frames.push_back(engine::Time::frameCount());
        Loom::QueueOnMainThread([&] { frames.push_back(engine::Time::frameCount()); });
    });
    Frame();
    Frame();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1], frames[0] + 1);
}

TEST_F(LoomTest, AFailingCallbackStopsOnlyThatDrain) {
    std::vector<int> ran;
    Loom::QueueOnMainThread([&] { ran.push_back(1); });
    Loom::QueueOnMainThread([] { throw std::runtime_error("bad callback"); });
    Loom::QueueOnMainThread([&] { ran.push_back(3); });
    Frame();
    EXPECT_EQ(ran, (std::vector<int>{1}));
    EXPECT_EQ(log.Count(engine::LogLevel::Exception), 1);
    EXPECT_TRUE(log.Contains("bad callback"));
    Loom::QueueOnMainThread([&] { ran.push_back(4); });
    Frame();
    EXPECT_EQ(ran, (std::vector<int>{1, 4})) << "the rest of the failed batch is dropped";
}

TEST_F(LoomTest, DelayedCallbacksRunOnceOnTheTimers) {
    int quick = 0, late = 0;
    Loom::QueueOnMainThread([&] { ++quick; }, 0.001f);
    Loom::QueueOnMainThread([&] { ++late; }, 8);
    Frame(0.25);
    EXPECT_EQ(quick, 1) << "at most 0.001 s: undelayed";
    float drained = engine::Time::time();
    while (late == 0 && engine::Time::time() < 20)
        Frame(0.25);
    EXPECT_NEAR(engine::Time::time() - drained, 8.0f, 1e-4) << "eight seconds of timer time after the drain";
    for (int i = 0; i < 40; ++i)
        Frame(0.25);
    EXPECT_EQ(late, 1);
}

TEST_F(LoomTest, ASecondLoomDestroysItsOwnNode) {
    engine::Node* extra = engine::Node::Create("extra");
    extra->AddComponent<Loom>();
    engine::Ref<engine::Node> ref = extra;
    Frame();
    EXPECT_FALSE(ref);
    EXPECT_NE(Loom::instance(), nullptr);
    scene().LoadNew();
    EXPECT_NE(Loom::instance(), nullptr) << "survives scene changes";
}

TEST_F(LoomTest, AppLoopEventRelaysFrameFixedPauseFocusAndQuit) {
    using quorin::AppLoopEvent;
    int frames = 0, fixed = 0, quits = 0;
    std::vector<bool> pauses, focus;
    int frameId = AppLoopEvent::AddFrame([&] { ++frames; });
    AppLoopEvent::AddFixedStep([&] { ++fixed; });
    AppLoopEvent::AddPause([&](bool p) { pauses.push_back(p); });
    AppLoopEvent::AddFocus([&](bool f) { focus.push_back(f); });
    AppLoopEvent::AddQuit([&] { ++quits; });
    Frame(0.1);
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(fixed, 5);
    AppLoopEvent::RemoveFrame(frameId);
    AppLoopEvent::RemoveFrame(999);
    Frame();
    EXPECT_EQ(frames, 1);
    AppLoopEvent::OnApplicationPause(true);
    AppLoopEvent::OnApplicationPause(false);
    AppLoopEvent::OnApplicationFocus(false);
    AppLoopEvent::OnApplicationQuit();
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
    EXPECT_EQ(focus, (std::vector<bool>{false}));
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(AppLoopEvent::instance()->node()->name, "AppLoopEvent");
}

TEST_F(LoomTest, CallbackListsTolerateChangesWhileRunning) {
    quorin::CallbackList<> list;
    std::vector<int> ran;
    int second = 0;
    list.Add([&] {
        ran.push_back(1);
        list.Remove(second);
        list.Add([&] { ran.push_back(3); });
    });
    second = list.Add([&] { ran.push_back(2); });
    list.Invoke();
    EXPECT_EQ(ran, (std::vector<int>{1}));
    ran.clear();
    list.Invoke();
    EXPECT_EQ(ran, (std::vector<int>{1, 3}));
}

TEST(EventManagerTest, DispatchFollowsTheStoredListKind) {
    using quorin::EventManager;
    EventManager::ResetForTests();
    std::vector<std::string> calls;
    int a = EventManager::AddEvent(5, [&] { calls.push_back("a"); });
    EventManager::AddEvent(5, [&] { calls.push_back("b"); });
    EventManager::InvokeEvent(5);
    EventManager::InvokeEvent<int>(5, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
    EXPECT_THROW(EventManager::AddEvent<int>(5, [](int) {}), std::invalid_argument);
    EventManager::RemoveEvent(5, a);
    calls.clear();
    EventManager::InvokeEvent(5);
    EXPECT_EQ(calls, (std::vector<std::string>{"b"}));
    EventManager::RemoveEvent(5);
    calls.clear();
    EventManager::InvokeEvent(5);
    EXPECT_TRUE(calls.empty());

    int got = 0;
    EventManager::AddEvent<int>(7, [&](int v) { got = v; });
    EventManager::InvokeEvent(7);
    EventManager::InvokeEvent<long>(7, 3);
    EXPECT_EQ(got, 0);
    EventManager::InvokeEvent<int>(7, 4);
    EXPECT_EQ(got, 4);
    EventManager::InvokeEvent<int>(99, 1);  // no entry: nothing
    EventManager::AddEvent(8, [] { EventManager::RemoveEvent(8); });
    EventManager::InvokeEvent(8);  // a listener removing its own key mid-run
    EXPECT_FALSE(EventManager::HasEvent(8));
    EventManager::ResetForTests();
}

}  // namespace
