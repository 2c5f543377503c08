/*
 * Covers pooled timers: delays, loops, keys, pausing, time scale and what happens when callbacks
 * fail or stop timers. A timer is popped, configured through chained calls and started by Execute;
 * from then on the executor ages it once per frame, fires at most once in a frame and returns it
 * to the pool on completion unless auto-recycling is off. Most schedules use frames of 0.25 s, so
 * an expected time is the first frame at or after the due time. Pause and time scale act on all
 * timers at once, so a test that changes them has to set them back.
 */
#include "framework/loop/Timer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Time.h"
#include "framework/FrameworkFixture.h"
#include "framework/loop/TimerExecutor.h"
#include "framework/pool/ObjectPool.h"

using quorin::Timer;

namespace {

class TimerTest : public frameworktest::FrameworkFixture {
protected:
    // Frames of dt until `seconds` have passed.
    void Run(double seconds, double dt = 0.25) {
        // The small slack stops rounding from adding a frame: eight steps of 0.1 sum to slightly
        // less than 0.8, which would otherwise start a ninth.
        for (double t = 0; t < seconds - 1e-9; t += dt)
            Frame(dt);
    }
    float now() const { return engine::Time::time(); }
    std::vector<float> fired;
    // Gives an action that stores the time of each firing in the fixture's list; it captures the
    // fixture, so it must not run after the test has ended.
    std::function<void()> Record() {
        return [this] { fired.push_back(now()); };
    }
};

TEST_F(TimerTest, ADelayedActionFiresOnceAndTheTimerReturnsToItsPool) {
    Timer* t = Timer::Pop()->Delay(1)->Action(Record())->Execute();
    Run(0.75);
    EXPECT_TRUE(fired.empty());
    Frame(0.25);
    // Compared with an absolute time, so the test relies on the clock standing at zero when it
    // begins.
    EXPECT_EQ(fired, (std::vector<float>{1.0f}));
    EXPECT_TRUE(t->isRecycled);
    Run(2);
    EXPECT_EQ(fired.size(), 1u);
    EXPECT_EQ(quorin::TimerExecutor::instance()->runningCount(), 0);
}

TEST_F(TimerTest, RepeatingSchedulesKeepToTheirScheduledTimes) {
    struct Case {
        float delay;
        int loops;
        float interval;
        double run;
        std::vector<float> expected;
    };
    // The endless timer of the first case keeps running through the later ones. Its next firing is
    // due at 185 s and the four runs end at 138 s, so it does not show up; longer or additional
    // cases could reach it. In the last case a schedule restarted from the firing at 0.5 s would
    // be due at 0.8 s and fire at 1.0 s instead of 0.75 s.
    const Case cases[] = {
        {5, -1, 60, 130, {5, 65, 125}},          // for ever
        {0, 3, 0.5f, 3, {0.25f, 0.75f, 1.25f}},  // first tick, then every 0.5 s, three firings
        {0, 0, 1, 3, {0.25f}},                   // 0 means once
        {0.3f, 2, 0.3f, 2, {0.5f, 0.75f}},       // overshoot kept: due 0.3 and 0.6
    };
    for (const Case& c : cases) {
        fired.clear();
        Timer::Pop()->Delay(c.delay)->Loop(c.loops, c.interval)->Action(Record())->Execute();
        float start = now();
        Run(c.run);
        for (float& f : fired)
            f -= start;
        EXPECT_EQ(fired, c.expected) << "delay " << c.delay << " loops " << c.loops;
    }
}

TEST_F(TimerTest, StartAndCompletionRunOnceAroundTheFirings) {
    std::vector<std::string> calls;
    Timer::Pop()
        ->Loop(3, 0.5f)
        ->StartAction([&] { calls.push_back("start"); })
        ->Action([&] { calls.push_back("loop"); })
        ->CompletionAction([&] { calls.push_back("complete"); })
        ->Execute();
    // The third firing comes at 1.25 s, so the rest of the 3 s would expose a fourth loop or a
    // second completion.
    Run(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "loop", "loop", "loop", "complete"}));
}

TEST_F(TimerTest, ALongFrameFiresOnceAndLateFiringsFollowOnePerFrame) {
    int count = 0;
    // Each 0.3 s frame covers three intervals, yet the count grows by one per frame.
    Timer::Pop()->Loop(-1, 0.1f)->Action([&] { ++count; })->Execute();
    for (int i = 1; i <= 5; ++i) {
        Frame(0.3);
        EXPECT_EQ(count, i);
    }
}

TEST_F(TimerTest, AfterALongFrameTheFiringsCatchUpAndKeepToTheSchedule) {
    // Due at 0.125, 0.25, 0.375, 0.5, 0.625 (binary fractions, so no rounding blurs a firing).
    Timer::Pop()->Delay(0.125f)->Loop(-1, 0.125f)->Action(Record())->Execute();
    float start = now();
    Frame(0.3125);
    // Ends at 0.71875 s, before the next firing at 0.75 s, so exactly five are recorded. The long
    // frame serves the firing due at 0.125 s, the next frame the one due at 0.25 s, and 0.375 s is
    // reached just as the third falls due.
    while (now() - start < 0.7f)
        Frame(0.03125);
    for (float& f : fired)
        f -= start;
    // Three late firings one per frame, then on time again (not 0.40625, 0.53125, ...).
    EXPECT_EQ(fired, (std::vector<float>{0.3125f, 0.34375f, 0.375f, 0.5f, 0.625f}));
}

TEST_F(TimerTest, AKeyedTimerReplacesTheRunningOneWithoutItsCompletion) {
    std::vector<std::string> calls;
    Timer::Pop()
        ->SetKey("OnScoreChange")
        ->Delay(0.5f)
        ->Action([&] { calls.push_back("old"); })
        ->CompletionAction([&] { calls.push_back("old complete"); })
        ->Execute();
    Frame(0.25);
    Timer* newer =
        Timer::Pop()->SetKey("OnScoreChange")->Delay(0.5f)->Action([&] { calls.push_back("new"); });
    // Starting a timer under a key in use drops the old one 0.25 s before it was due. Neither its
    // action nor its completion runs, and the new timer counts its full 0.5 s from here.
    newer->Execute();
    EXPECT_EQ(Timer::GetTimer("OnScoreChange"), newer);
    Run(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"new"}));
    EXPECT_EQ(Timer::GetTimer("OnScoreChange"), nullptr);
    EXPECT_EQ(Timer::GetTimer(""), nullptr);
}

TEST_F(TimerTest, StopReturnsEvenANonRecyclingTimerAndClearsItsState) {
    int count = 0;
    Timer* t =
        Timer::Pop()->AutoRecycle(false)->Delay([] { return false; })->Action([&] { ++count; })->Execute();
    Run(2);
    EXPECT_EQ(count, 0) << "the predicate never holds";
    t->Stop();
    EXPECT_TRUE(t->isRecycled);
    t->Stop();  // already in its pool: nothing
    // Lets the pool's freeze time pass, so that Pop can hand out the same object again. The rest
    // of the test depends on getting that object, since it looks for a leftover predicate.
    Frame(0.25);
    Timer* again = Timer::Pop();
    ASSERT_EQ(again, t);
    again->Action([&] { ++count; })->Execute();
    Frame(0.25);
    EXPECT_EQ(count, 1) << "no predicate left";
}

TEST_F(TimerTest, CompletedNonRecyclingTimerStaysWithItsCaller) {
    Timer* t = Timer::Pop()->SetKey("Toast")->AutoRecycle(false)->Action([] {})->Execute();
    Frame(0.25);
    EXPECT_FALSE(t->isRecycled);
    EXPECT_EQ(quorin::TimerExecutor::instance()->runningCount(), 0);
    int newer = 0;
    Timer* next = Timer::Pop()->SetKey("Toast")->Delay(0.5f)->Action([&] { ++newer; })->Execute();
    // The finished timer still carries the key that the newer one has taken over. Stopping it must
    // release the key only if the key still belongs to it.
    t->Stop();
    EXPECT_TRUE(t->isRecycled);
    EXPECT_EQ(Timer::GetTimer("Toast"), next) << "the newer timer keeps its key";
    Run(0.5);
    EXPECT_EQ(newer, 1);

    // Returned by its owner through the plain item route, it still comes back in its default state.
    Timer* kept = Timer::Pop()->SetKey("Kept")->AutoRecycle(false)->Loop(3, 1)->Action([] {})->Execute();
    // The three firings come at 0.25, 1.25 and 2.25 s, so the timer has completed before its owner
    // returns it.
    Run(3);
    kept->ReturnToPool();
    Run(0.25);
    Timer* again = Timer::Pop();
    for (int i = 0; i < 3 && again != kept; ++i)
        again = Timer::Pop();  // older cached timers come first
    ASSERT_EQ(again, kept);
    EXPECT_EQ(again->key(), "");
    EXPECT_TRUE(again->isAutoRecycle());
    EXPECT_EQ(again->loopTimes(), 0);
    EXPECT_EQ(again->delay(), 0);
}

TEST_F(TimerTest, PausesAndTimeScaleChangeHowFastTimersAge) {
    Timer::Pop()->Delay(1)->Action(Record())->Execute();
    Timer::PauseOrResumeAll(true);
    // The pause also holds timers started while it is on, not only those already running.
    Timer::Pop()->Delay(0.25f)->Action(Record())->Execute();  // started while all paused
    Run(3);
    EXPECT_TRUE(fired.empty());
    Timer::PauseOrResumeAll(false);
    float resumed = now();
    // At double speed a 0.25 s frame ages a timer by 0.5 s. The 0.25 s delay is over after one
    // frame and the 1 s delay after two, which gives the 0.25 and 0.5 checked below.
    Timer::timeScale = 2;
    Run(0.5);
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_FLOAT_EQ(fired[0] - resumed, 0.25f);
    EXPECT_FLOAT_EQ(fired[1] - resumed, 0.5f);

    fired.clear();
    Timer::timeScale = 1;
    Timer::Pop()->SetKey("k")->Delay(0.5f)->Action(Record())->Execute();
    Timer::PauseOrResume("k", true);
    Run(1);
    EXPECT_TRUE(fired.empty());
    Timer::PauseOrResume("k", false);
    Run(0.5);
    EXPECT_EQ(fired.size(), 1u);
}

TEST_F(TimerTest, ATimerStartedInsideATimerFirstTicksNextFrame) {
    struct Case {
        const char* outerKey;
        const char* innerKey;
    };
    // Tries each mix of keyed and unkeyed timers, because the inner one is added while the
    // executor is in the middle of its pass. It must neither fire in that pass nor be lost.
    for (const Case& c : {Case{"", ""}, Case{"", "inner"}, Case{"outer", ""}, Case{"outer", "inner"}}) {
        SCOPED_TRACE(std::string(c.outerKey) + "/" + c.innerKey);
        std::vector<int> frames;
        Timer::Pop()
            ->SetKey(c.outerKey)
            ->Action([&] {
                frames.push_back(engine::Time::frameCount());
                Timer::Pop()
                    ->SetKey(c.innerKey)
                    ->Action([&] { frames.push_back(engine::Time::frameCount()); })
                    ->Execute();
            })
            ->Execute();
        Run(1);
        ASSERT_EQ(frames.size(), 2u);
        EXPECT_EQ(frames[1], frames[0] + 1);
    }
}

TEST_F(TimerTest, ALoopActionOrPredicateMayStopItsOwnTimer) {
    enum class Via { LoopAction, Predicate, SameKeyRestart };
    for (Via via : {Via::LoopAction, Via::Predicate, Via::SameKeyRestart}) {
        SCOPED_TRACE(static_cast<int>(via));
        std::vector<std::string> seen;
        Timer* t = Timer::Pop();
        std::string tag(64, 'x');  // long enough to live on the heap inside the callback
        // Reads its captured string after stopping the timer that owns it. The executor therefore
        // has to keep the callable alive until it returns, even though the stop clears the timer.
        // The result of true lets the same lambda serve as the delay predicate.
        auto stopSelf = [t, tag, &seen, via] {
            if (via == Via::SameKeyRestart) {
                Timer::Pop()->SetKey("Refresh")->Execute();  // replaces t
            } else {
                t->Stop();
            }
            seen.push_back(tag);
            return true;
        };
        t->SetKey(via == Via::SameKeyRestart ? "Refresh" : "");
        t->Loop(-1, 0.25f)->CompletionAction([&] { seen.push_back("complete"); });
        if (via == Via::Predicate) {
            // The predicate stops the timer and then reports that the delay is over, so the
            // executor has to check again before firing: "fired" must not appear.
            t->Delay(stopSelf)->Action([&] { seen.push_back("fired"); });
        } else {
            t->Action([stopSelf] { stopSelf(); });
        }
        t->Execute();
        Run(1);
        EXPECT_EQ(seen, (std::vector<std::string>{tag}));
        EXPECT_TRUE(t->isRecycled);
        EXPECT_EQ(quorin::TimerExecutor::instance()->runningCount(), 0);
        Run(0.25);  // past the freeze time before the next case pops
    }
}

TEST_F(TimerTest, FailuresAreContainedToTheirTimer) {
    int others = 0;
    Timer::Pop()->SetKey("bad")->CompletionAction([] { throw std::runtime_error("boom"); })->Execute();
    Timer::Pop()->Loop(2, 0.25f)->Action([] { throw std::runtime_error("loop failed"); })->Execute();
    Timer::Pop()->Action([&] { ++others; })->Execute();
    Run(1);
    EXPECT_TRUE(log.Contains("[Timer][ExecutorError][bad], boom"));
    EXPECT_EQ(log.CountContaining("loop failed"), 2) << "the failing loop action still counts down";
    EXPECT_EQ(others, 1);
    EXPECT_EQ(quorin::TimerExecutor::instance()->runningCount(), 0);
    // All three timers are back in the pool, including the two whose callbacks threw; a failure
    // must not leak the timer.
    EXPECT_EQ(quorin::ObjectPool<Timer>::instance().cacheCount(), 3u);
}

TEST_F(TimerTest, StoppingATimerFromAnotherInTheSamePassIsHarmless) {
    int count = 0;
    Timer* victim = Timer::Pop()->Loop(-1, 0.25f)->Action([&] { ++count; });
    // Executed before its victim, so it fires first in the pass. The victim is due in that same
    // frame, and the stop must still keep it from firing.
    Timer::Pop()->Action([&] { victim->Stop(); })->Execute();
    victim->Execute();
    Frame(0.25);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(victim->isRecycled);
}

}  // namespace
