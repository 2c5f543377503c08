#include "framework/loop/Loom.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/Time.h"
#include "framework/FrameworkFixture.h"
#include "framework/loop/AppLoopEvent.h"
#include "framework/loop/EventManager.h"
#include "framework/loop/Timer.h"
#include "framework/loop/TimerExecutor.h"

using quorin::Loom;

namespace {

class LoomTest : public frameworktest::FrameworkFixture {
protected:
    // Test bodies start one frame in, so the frame count has already moved on; the timer test
    // below uses 0 to mean "has not happened yet".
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
    // Joining first guarantees that both callbacks are queued and that the worker has finished, so
    // the empty vector proves that queuing runs nothing on the calling thread.
    worker.join();
    EXPECT_TRUE(order.empty());
    Frame();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(threads.at(0), std::this_thread::get_id());
}

// The drain takes only what was queued when it began. Without that limit, a callback that queues
// itself again would keep one frame busy for ever.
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

TEST_F(LoomTest, AFailingCallbackIsLoggedAndTheRestOfTheBatchStillRuns) {
    std::vector<int> ran;
    Loom::QueueOnMainThread([&] { ran.push_back(1); });
    Loom::QueueOnMainThread([] { throw std::runtime_error("bad callback"); });
    Loom::QueueOnMainThread([] { throw 42; });  // not even an exception class
    Loom::QueueOnMainThread([&] { ran.push_back(4); });
    Frame();
    EXPECT_EQ(ran, (std::vector<int>{1, 4}));
    // Two entries, one for the runtime_error and one for the thrown int: the drain has to catch
    // everything, not only std::exception. The zero count below shows that failed callbacks are
    // dropped, not queued again for a retry.
    EXPECT_EQ(log.Count(engine::LogLevel::Exception), 2);
    EXPECT_TRUE(log.Contains("[Loom] bad callback"));
    EXPECT_EQ(Loom::queuedCount(), 0);
}

TEST_F(LoomTest, DelayedCallbacksRunOnceOnTheTimers) {
    int quick = 0, late = 0;
    Loom::QueueOnMainThread([&] { ++quick; }, 0.001f);
    Loom::QueueOnMainThread([&] { ++late; }, 8);
    Frame(0.25);
    EXPECT_EQ(quick, 1) << "at most 0.001 s: undelayed";
    // Timer time for the late callback starts at the drain, not at the call that queued it, so the
    // clock is read after that frame. From here 8 s is 32 frames of 0.25 s.
    float drained = engine::Time::time();
    // The 20 s limit ends the loop if the callback never comes; the check below then fails instead
    // of the test hanging.
    while (late == 0 && engine::Time::time() < 20)
        Frame(0.25);
    EXPECT_NEAR(engine::Time::time() - drained, 8.0f, 1e-4) << "eight seconds of timer time after the drain";
    // Forty frames are 10 s, longer than the 8 s delay, so a callback that repeated would be
    // counted a second time.
    for (int i = 0; i < 40; ++i)
        Frame(0.25);
    EXPECT_EQ(late, 1);
}

TEST_F(LoomTest, TimersTickBeforeTheQueueDrainsAndTheFrameIsRelayed) {
    using quorin::AppLoopEvent;
    using quorin::Timer;
    quorin::TimerExecutor::instance();  // running, and behind both hubs in the scene
    auto frameNow = [] { return engine::Time::frameCount(); };
    enum class From { Queue, FrameListener };
    for (From from : {From::Queue, From::FrameListener}) {
        SCOPED_TRACE(from == From::Queue ? "queue" : "frame listener");
        int startedAt = 0;
        std::vector<int> firedAt;
        auto start = [&] {
            startedAt = frameNow();
            Timer::Pop()->Action([&] { firedAt.push_back(frameNow()); })->Execute();
            Timer::Pop()->Delay(0.03f)->Action([&] { firedAt.push_back(frameNow()); })->Execute();
        };
        engine::Registration listener;
        if (from == From::Queue) {
            Loom::QueueOnMainThread(start);
        } else {
            listener = AppLoopEvent::AddFrame([&] {
                if (startedAt == 0) start();
            });
        }
        for (int i = 0; i < 4; ++i)
            Frame(0.02);
        EXPECT_EQ(firedAt, (std::vector<int>{startedAt + 1, startedAt + 2}))
            << "no ageing in the start frame";
    }

    // A timer's action that queues work sees it run in the same frame.
    int queuedAt = 0, ranAt = 0;
    Timer::Pop()
        ->Action([&] {
            queuedAt = frameNow();
            Loom::QueueOnMainThread([&] { ranAt = frameNow(); });
        })
        ->Execute();
    Frame();
    EXPECT_NE(queuedAt, 0);
    EXPECT_EQ(ranAt, queuedAt);
}

// A duplicate takes its whole node with it, not just the component, and leaves the first instance
// in place. A Ref is used because it turns false once its node is destroyed, where the raw pointer
// would dangle.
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
    engine::Registration frame = AppLoopEvent::AddFrame([&] { ++frames; });
    auto fixedStep = AppLoopEvent::AddFixedStep([&] { ++fixed; });
    auto pause = AppLoopEvent::AddPause([&](bool p) { pauses.push_back(p); });
    auto focusStep = AppLoopEvent::AddFocus([&](bool f) { focus.push_back(f); });
    auto quit = AppLoopEvent::AddQuit([&] { ++quits; });
    Frame(0.1);
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(fixed, 5);
    EXPECT_TRUE(frame);
    frame.Remove();
    EXPECT_FALSE(frame);
    frame.Remove();  // already gone: nothing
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

TEST_F(LoomTest, AThrowingListenerNeverSilencesTheOthers) {
    using quorin::AppLoopEvent;
    int saved = 0;
    auto bad = AppLoopEvent::AddQuit([] { throw std::runtime_error("listener failed"); });
    auto odd = AppLoopEvent::AddQuit([] { throw 7; });
    auto save = AppLoopEvent::AddQuit([&] { ++saved; });
    auto badPause = AppLoopEvent::AddPause([](bool) { throw std::logic_error("pause failed"); });
    auto savePause = AppLoopEvent::AddPause([&](bool) { ++saved; });
    AppLoopEvent::OnApplicationQuit();
    AppLoopEvent::OnApplicationPause(true);
    // One call comes from the quit list and one from the pause list, each made after a listener
    // registered earlier had thrown.
    EXPECT_EQ(saved, 2);
    EXPECT_TRUE(log.Contains("[AppLoopEvent.onQuit] a callback failed: listener failed"));
    EXPECT_TRUE(log.Contains("[AppLoopEvent.onQuit] a callback failed: unknown failure"));
    EXPECT_TRUE(log.Contains("[AppLoopEvent.onPause] a callback failed: pause failed"));
}

// If the second hub relayed as well, both counters would reach 2. The 0.02 s frame is exactly one
// fixed step, which makes 1 the right count for both.
TEST_F(LoomTest, ASecondAppLoopHubDestroysItselfAndRelaysNothing) {
    using quorin::AppLoopEvent;
    int frames = 0, fixed = 0;
    auto frame = AppLoopEvent::AddFrame([&] { ++frames; });
    auto fixedStep = AppLoopEvent::AddFixedStep([&] { ++fixed; });
    engine::Node* extra = engine::Node::Create("extra");
    extra->AddComponent<AppLoopEvent>();
    engine::Ref<engine::Node> ref = extra;
    Frame(0.02);
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(fixed, 1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(AppLoopEvent::instance()->node()->name, "AppLoopEvent");
}

TEST_F(LoomTest, HandlesRemoveTheirCallbackWhenTheyDie) {
    using quorin::AppLoopEvent;
    int frames = 0;
    {
        auto frame = AppLoopEvent::AddFrame([&] { ++frames; });
        engine::Registration moved = std::move(frame);
        EXPECT_FALSE(frame);
        EXPECT_TRUE(moved);
        Frame();
    }
    Frame();
    EXPECT_EQ(frames, 1);
    EXPECT_TRUE(AppLoopEvent::onFrame().empty());

    // A handle that outlives its list does nothing.
    engine::Registration outlived;
    {
        quorin::CallbackList<> list;
        outlived = list.Add([] {});
    }
    EXPECT_FALSE(outlived);
    outlived.Remove();
}

TEST_F(LoomTest, CallbackListsTolerateChangesWhileRunning) {
    quorin::CallbackList<> list;
    std::vector<int> ran;
    engine::Registration second, third;
    auto first = list.Add([&] {
        ran.push_back(1);
        second.Remove();
        third = list.Add([&] { ran.push_back(3); });
    });
    second = list.Add([&] { ran.push_back(2); });
    list.Invoke();
    EXPECT_EQ(ran, (std::vector<int>{1}));
    ran.clear();
    third.Remove();
    list.Invoke();
    EXPECT_EQ(ran, (std::vector<int>{1}));
    EXPECT_EQ(list.count(), 2) << "the first callback added another";
}

TEST(EventManagerTest, DispatchFollowsTheStoredListKind) {
    using quorin::EventManager;
    EventManager::ResetForTests();
    std::vector<std::string> calls;
    engine::Registration a = EventManager::AddEvent(5, [&] { calls.push_back("a"); });
    auto b = EventManager::AddEvent(5, [&] { calls.push_back("b"); });
    EventManager::InvokeEvent(5);
    EventManager::InvokeEvent<int>(5, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
    EXPECT_THROW((void)EventManager::AddEvent<int>(5, [](int) {}), std::invalid_argument);
    a.Remove();
    calls.clear();
    EventManager::InvokeEvent(5);
    EXPECT_EQ(calls, (std::vector<std::string>{"b"}));
    EXPECT_TRUE(EventManager::HasEvent(5)) << "the key stays with an emptier list";
    EventManager::RemoveEvent(5);
    EXPECT_FALSE(b);
    calls.clear();
    EventManager::InvokeEvent(5);
    EXPECT_TRUE(calls.empty());

    int got = 0;
    auto seven = EventManager::AddEvent<int>(7, [&](int v) { got = v; });
    EventManager::InvokeEvent(7);
    EventManager::InvokeEvent<long>(7, 3);
    EXPECT_EQ(got, 0);
    EventManager::InvokeEvent<int>(7, 4);
    EXPECT_EQ(got, 4);
    EventManager::InvokeEvent<int>(99, 1);  // no entry: nothing
    auto self = EventManager::AddEvent(8, [] { EventManager::RemoveEvent(8); });
    EventManager::InvokeEvent(8);  // a listener removing its own key mid-run
    EXPECT_FALSE(EventManager::HasEvent(8));
    EventManager::ResetForTests();
}

}  // namespace
