/*
 * Runs the same lifetime checks over four kinds of callback registry: log sinks, pause listeners,
 * event pump listeners and frame hooks. Registries() wraps each one in an add function that
 * returns a Registration and a fire function that triggers it, so the tests can loop without
 * knowing the real callback signatures. Further tests cover callbacks that throw and handles that
 * outlive the object they were registered with.
 */
#include "core/Registration.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Log.h"
#include "engine/AppEvents.h"
#include "engine/Engine.h"
#include "engine/render/EventPump.h"
#include "support/EngineFixture.h"

namespace {

using engine::Registration;

// One registry as the tests see it: add a callback, then make the registry call its callbacks.
struct Registry {
    // Labels the failure trace, and is also compared with "log sink" to skip that entry in the
    // throwing test.
    const char* name;
    std::function<Registration(std::function<void()>)> add;
    std::function<void()> fire;
};

class RegistrationTest : public testsupport::EngineFixture {
protected:
    // Pause listeners are static state shared between tests, so they are cleared on both sides of
    // each test.
    RegistrationTest() { engine::AppEvents::Reset(); }
    ~RegistrationTest() override { engine::AppEvents::Reset(); }

    // The pump and frame entries capture this, so the returned list must not outlive the fixture.
    std::vector<Registry> Registries() {
        return {
            {"log sink",
             [](auto f) {
                 return engine::Log::AddSink([f](const engine::LogEntry& e) {
                     // Other lines may be logged while the sink is installed, so only "ping"
                     // counts as a call.
                     if (e.message == "ping") f();
                 });
             },
             [] { engine::Log::Info("ping"); }},
            {"pause listener", [](auto f) { return engine::AppEvents::AddPauseListener([f](bool) { f(); }); },
             [] { engine::AppEvents::RaisePause(true); }},
            {"event pump listener",
             [this](auto f) { return _pump.AddListener([f](const SDL_Event&) { f(); }); },
             [this] { _pump.Dispatch(SDL_Event{}); }},
            {"frame hook", [this](auto f) { return eng().AddHook(engine::FramePhase::Update, f); },
             [this] { Frame(); }},
        };
    }

    engine::EventPump _pump;
};

TEST_F(RegistrationTest, ARegistrationLastsAsLongAsItsHandleOrForGoodOnceReleased) {
    for (const Registry& r : Registries()) {
        SCOPED_TRACE(r.name);
        int calls = 0;
        auto count = [&calls] { ++calls; };
        {
            Registration outer;
            {
                Registration inner = r.add(count);
                r.fire();
                EXPECT_EQ(calls, 1);
                outer = std::move(inner);  // moving hands the registration on; the empty one ends nothing
            }
            r.fire();
            EXPECT_EQ(calls, 2);
        }
        r.fire();
        EXPECT_EQ(calls, 2);  // the handle died, and the registration with it

        Registration explicitEnd = r.add(count);
        explicitEnd.Remove();
        EXPECT_FALSE(explicitEnd);
        r.fire();
        EXPECT_EQ(calls, 2);

        // The temporary handle dies at the end of this statement. Without Release the registration
        // would end with it and calls would stay at 2.
        r.add(count).Release();
        r.fire();
        EXPECT_EQ(calls, 3);
    }
}

TEST_F(RegistrationTest, AThrowingCallbackIsLoggedAndTheOthersStillRun) {
    for (const Registry& r : Registries()) {
        if (std::string(r.name) == "log sink")
            continue;  // a sink failure goes to stderr, not back into the log
        SCOPED_TRACE(r.name);
        int after = 0;
        Registration bad = r.add([] { throw std::runtime_error("boom"); });
        Registration good = r.add([&after] { ++after; });
        // Drops the "boom" logged for the previous registry, which would otherwise satisfy the
        // check below.
        log.Clear();
        r.fire();
        EXPECT_EQ(after, 1);
        EXPECT_TRUE(log.Contains("boom"));
    }
}

TEST_F(RegistrationTest, SinkThatThrowsKeepsTheLineFromTheOtherSinks) {
    Registration bad =
        engine::Log::AddSink([](const engine::LogEntry&) { throw std::runtime_error("sink"); });
    // The throwing sink is already installed when the capture starts, and the line is still
    // expected to arrive here.
    engine::LogCapture capture;
    engine::Log::Info("still here");
    EXPECT_TRUE(capture.Contains("still here"));
}

TEST(RegistrationLifetimeTest, AHandleKeptPastItsEngineOrPumpEndsNothing) {
    // Declared outside the block so that both handles are still alive after the engine and pump
    // are destroyed at its closing brace.
    Registration hook, listener;
    {
        engine::Engine engine({.headless = true}, std::make_unique<engine::VirtualClock>());
        hook = engine.AddHook(engine::FramePhase::Update, [] {});
        engine::EventPump pump;
        listener = pump.AddListener([](const SDL_Event&) {});
    }
    hook.Remove();  // the engine and the pump are gone: nothing to touch (the sanitizer build checks)
    listener.Remove();
}

}  // namespace
