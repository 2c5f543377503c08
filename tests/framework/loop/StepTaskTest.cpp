/*
 * Checks chains of steps that run as a routine, either on a given host component or on a shared
 * executor node. A task is popped from a pool, filled with Do and Delay steps and started by
 * Execute. Action steps run at once up to the first delay, and later frames carry the rest. A
 * finished or stopped task goes back to its pool unless auto-recycling is off, so the tests read
 * its state afterwards through the same pointer.
 */
#include "framework/loop/StepTask.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/ComponentRegistry.h"
#include "engine/Time.h"
#include "framework/FrameworkFixture.h"
#include "framework/loop/StepTaskExecutor.h"
#include "framework/pool/ObjectPool.h"

using quorin::StepTask;

namespace {

// An empty component that only serves as something for a routine to run on.
class Host final : public engine::Component {
    TORQLY_COMPONENT(Host)
};

class StepTaskTest : public frameworktest::FrameworkFixture {
protected:
    int frame() const { return engine::Time::frameCount(); }
};

// With no delay in the chain, everything happens inside Execute: the steps run, and the task is
// back in its pool with its steps cleared before the call returns.
TEST_F(StepTaskTest, ActionStepsRunWithinTheFrameOfExecuteAndTheTaskRecycles) {
    std::vector<char> calls;
    StepTask* task = StepTask::Pop()->Do([&] { calls.push_back('a'); })->Do([&] { calls.push_back('b'); });
    EXPECT_EQ(task->state(), StepTask::State::Idle);
    task->Execute();
    EXPECT_EQ(calls, (std::vector<char>{'a', 'b'}));
    EXPECT_TRUE(task->isRecycled);
    EXPECT_EQ(task->state(), StepTask::State::Idle);
    EXPECT_EQ(task->stepCount(), 0);
    EXPECT_NE(quorin::StepTaskExecutor::existing(), nullptr) << "hostless tasks run on the executor";
    EXPECT_TRUE(quorin::StepTaskExecutor::existing()->node()->dontDestroyOnLoad);
}

TEST_F(StepTaskTest, DelayZeroWaitsExactlyOneFrameAndSecondsFollowScaledTime) {
    int ranAt = -1;
    int start = frame();
    StepTask::Pop()->Delay(0)->Do([&] { ranAt = frame(); })->Execute();
    EXPECT_EQ(ranAt, -1);
    Frame();
    EXPECT_EQ(ranAt, start + 1);

    float doneAt = -1;
    float begin = engine::Time::time();
    StepTask::Pop()->Delay(0.5f)->Do([&] { doneAt = engine::Time::time(); })->Execute();
    // Five frames cover 0.625 s, one more than needed. The delay ends on the fourth, at 4 x 0.125
    // = 0.5 s, and the times are binary fractions, so nothing is lost to rounding.
    for (int i = 0; i < 5; ++i)
        Frame(0.125);
    EXPECT_FLOAT_EQ(doneAt - begin, 0.5f);
}

TEST_F(StepTaskTest, StopCancelsOnlyARunningTask) {
    int ran = 0;
    StepTask* idle = StepTask::Pop();
    idle->Stop();
    EXPECT_EQ(idle->state(), StepTask::State::Idle);

    StepTask* task = StepTask::Pop()->Delay(1)->Do([&] { ++ran; })->Execute();
    EXPECT_EQ(task->state(), StepTask::State::Running);
    Frame(0.25);
    task->Stop();
    EXPECT_TRUE(task->isRecycled);
    // Another 2 s, well past the 1 s delay, to show that the cancelled step does not run late.
    for (int i = 0; i < 8; ++i)
        Frame(0.25);
    EXPECT_EQ(ran, 0);

    StepTask* kept = StepTask::Pop()->SetAutoRecycle(false)->Delay(1)->Execute();
    Frame(0.25);
    kept->Stop();
    // Without auto-recycling a stopped task keeps its Cancel state and its step until the caller
    // returns it, and the return resets it to Idle.
    EXPECT_EQ(kept->state(), StepTask::State::Cancel);
    EXPECT_FALSE(kept->isRecycled);
    EXPECT_EQ(kept->stepCount(), 1);
    kept->ReturnToPool();
    EXPECT_EQ(kept->state(), StepTask::State::Idle);
}

TEST_F(StepTaskTest, AHostThatGoesAwayEndsTheTask) {
    engine::Node* node = engine::Node::Create("host");
    Host* host = node->AddComponent<Host>();
    int ran = 0;
    StepTask* task = quorin::StepTaskExtension::Delay(host, 0.5f)->Do([&] { ++ran; });
    EXPECT_EQ(task->GetHost(), host);
    EXPECT_EQ(task->state(), StepTask::State::Idle) << "the extensions do not start the task";
    task->Execute();
    EXPECT_FALSE(task->ShouldRecycle());
    // Deactivating the node is enough to end the routine; the host need not be destroyed.
    // ShouldRecycle then turns true, and the test returns the task itself.
    node->SetActive(false);
    EXPECT_TRUE(task->ShouldRecycle());
    for (int i = 0; i < 4; ++i)
        Frame(0.25);
    EXPECT_EQ(ran, 0);
    EXPECT_FALSE(engine::Routine::IsRunning(task->GetRoutine()));
    task->ReturnToPool();
    EXPECT_TRUE(task->isRecycled);
}

TEST_F(StepTaskTest, AFailingActionEndsTheRoutineAndLeavesTheTaskRunning) {
    int after = 0;
    StepTask* task =
        StepTask::Pop()->Do([] { throw std::runtime_error("step failed"); })->Do([&] { ++after; });
    task->Execute();
    Frame();
    EXPECT_EQ(after, 0);
    EXPECT_TRUE(log.Contains("step failed"));
    // The exception ends the routine, but the task is neither finished nor cancelled. Running
    // therefore does not prove that a routine is still alive.
    EXPECT_EQ(task->state(), StepTask::State::Running);
    EXPECT_FALSE(task->isRecycled);
}

TEST_F(StepTaskTest, AnActionThatStopsItsOwnTaskEndsIt) {
    int after = 0;
    // Popped in a statement of its own so that the lambda below can name the task it stops.
    StepTask* task = StepTask::Pop();
    task->Do([&] { task->Stop(); })->Do([&] { ++after; })->Execute();
    EXPECT_EQ(after, 0);
    EXPECT_TRUE(task->isRecycled);
    Frame();
    EXPECT_EQ(engine::Routine::runningCount(), 0);
}

TEST_F(StepTaskTest, ATaskCanBeAwaitedByAnotherTask) {
    std::vector<char> calls;
    StepTask* inner = StepTask::Pop()->Delay(0.5f)->Do([&] { calls.push_back('i'); });
    // The inner task is not executed by the test; waiting on it is what starts it. Its action
    // comes after 0.5 s, the fourth frame, and the outer step follows.
    StepTask::Pop()->Delay(*inner)->Do([&] { calls.push_back('o'); })->Execute();
    EXPECT_TRUE(calls.empty());
    for (int i = 0; i < 6; ++i)
        Frame(0.125);
    EXPECT_EQ(calls, (std::vector<char>{'i', 'o'}));
}

TEST_F(StepTaskTest, StepsAppendedWhileRunningRunToo) {
    std::vector<int> calls;
    StepTask* task = StepTask::Pop();
    // The zero delay moves the first action out of Execute and into the next frame. The step it
    // appends becomes the new end of the chain and still runs in that same frame.
    task->Delay(0)->Do([&] {
        calls.push_back(1);
        task->Do([&] { calls.push_back(2); });
    });
    task->Execute();
    Frame();
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
}

}  // namespace
