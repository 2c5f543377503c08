/*
 * Drives routines frame by frame and checks when each step runs and what ends a routine. A Script
 * hands out a fixed list of yields and records the frame number of each MoveNext call, so the
 * recorded vectors show both the timing and the number of steps. Each routine is started on the
 * fixture's host component, and Frame() then moves it on.
 */
#include "engine/Routine.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/ComponentRegistry.h"
#include "engine/Time.h"
#include "support/EngineFixture.h"

using engine::Routine;
using engine::Yield;

namespace {

// Has no behaviour of its own; routines just need a component to belong to.
class Host final : public engine::Component {
    TORQLY_COMPONENT(Host)
};

// Runs a scripted list of yields, recording the frame of every step.
class Script final : public engine::StepSequence {
public:
    explicit Script(std::vector<Yield> steps, std::vector<int>* frames = nullptr)
        : _steps(std::move(steps)), _frames(frames) {}
    // The frame is recorded before the end check, so the final call that returns false counts too:
    // a script of n yields that runs to its end leaves n + 1 entries.
    bool MoveNext(Yield& out) override {
        if (_frames) _frames->push_back(engine::Time::frameCount());
        if (_i >= _steps.size()) return false;
        out = _steps[_i++];
        return true;
    }

private:
    std::vector<Yield> _steps;
    // Not owned and may be null; when set, the vector must outlive the script.
    std::vector<int>* _frames;
    std::size_t _i = 0;
};

class RoutineTest : public testsupport::EngineFixture {
protected:
    RoutineTest() { host = engine::Node::Create("host")->AddComponent<Host>(); }
    Host* host;
};

TEST_F(RoutineTest, StepsAdvanceOncePerFrameAndNestedSequencesRunInline) {
    std::vector<int> outer, inner;
    Script nested({Yield::Frame()}, &inner);
    Script script({Yield::Frame(), Yield::Nested(nested), Yield::Frame()}, &outer);
    auto handle = Routine::Start(host, script);
    EXPECT_TRUE(Routine::IsRunning(handle));
    // The first step runs inside Start, before any frame has passed.
    EXPECT_EQ(outer, (std::vector<int>{0}));
    Frame();  // 1: outer resumes, starts nested, nested waits a frame
    Frame();  // 2: nested ends, outer resumes at once and waits a frame
    Frame();  // 3: outer ends
    EXPECT_EQ(outer, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(inner, (std::vector<int>{1, 2}));
    EXPECT_FALSE(Routine::IsRunning(handle));
}

TEST_F(RoutineTest, WaitObjectsArePolledFromTheNextFrame) {
    engine::WaitForSeconds wait(0.5f);
    bool flag = false;
    engine::WaitUntil until([&] { return flag; });
    std::vector<int> frames;
    Script script({Yield::Wait(wait), Yield::Wait(until)}, &frames);
    Routine::Start(host, script);
    // Four frames of 0.125 s add up to exactly 0.5, since both values are exact in binary. The two
    // entries are the step in Start and the one after the wait.
    for (int i = 0; i < 4; ++i)
        Frame(0.125);
    EXPECT_EQ(frames.size(), 2u) << "after 0.5 s of scaled time";
    Frame();
    flag = true;
    Frame();
    EXPECT_EQ(frames.size(), 3u);
    EXPECT_EQ(Routine::runningCount(), 0);
}

TEST_F(RoutineTest, RoutinesDieWithTheirHostAndStopAllEndsThemAll) {
    std::vector<int> a, b;
    Script sa({Yield::Frame(), Yield::Frame()}, &a);
    Script sb({Yield::Frame(), Yield::Frame()}, &b);
    Routine::Start(host, sa);
    // This overload takes ownership of the script, while sa stays on the test's stack; StopAll
    // must end both.
    Routine::Start(host, std::make_unique<Script>(std::vector<Yield>{Yield::Frame(), Yield::Frame()}));
    EXPECT_EQ(Routine::runningCount(), 2);
    Routine::StopAll(host);
    Frame();
    EXPECT_EQ(a.size(), 1u);
    EXPECT_EQ(Routine::runningCount(), 0);

    Routine::Start(host, sb);
    // Two frames follow, enough for sb to run to its end if it had survived its host.
    engine::Node::Destroy(host->node());
    Frame();
    Frame();
    EXPECT_EQ(b.size(), 1u) << "a destroyed host ends its routines";
    EXPECT_FALSE(Routine::Start(nullptr, sa));
    EXPECT_TRUE(log.Contains("[Routine]"));
}

TEST_F(RoutineTest, AFailingStepEndsOnlyItsRoutine) {
    // Since the first step runs inside Start, the exception is raised there and must be logged
    // without reaching the caller.
    struct Throws final : engine::StepSequence {
        bool MoveNext(Yield&) override { throw std::runtime_error("step threw"); }
    } throws;
    std::vector<int> frames;
    Script ok({Yield::Frame()}, &frames);
    Routine::Start(host, throws);
    Routine::Start(host, ok);
    Frame();
    EXPECT_TRUE(log.Contains("[Routine] step threw"));
    EXPECT_EQ(frames.size(), 2u);
    EXPECT_EQ(Routine::runningCount(), 0);
}

}  // namespace
