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
#include "engine/Node.h"
#include "engine/Resources.h"
#include "engine/render/EventPump.h"
#include "engine/ui/Button.h"
#include "support/EngineFixture.h"

namespace {

using engine::Registration;

// One registry as the tests see it: add a callback, make the registry call its callbacks, and
// (where it can) drop every callback itself.
struct Registry {
    const char* name;
    std::function<Registration(std::function<void()>)> add;
    std::function<void()> fire;
    std::function<void()> clear = {};
};

class RegistrationTest : public testsupport::EngineFixture {
protected:
    // Pause listeners are static state shared between tests, so they are cleared on both sides of
    // each test.
    RegistrationTest() { engine::AppEvents::Reset(); }
    ~RegistrationTest() override { engine::AppEvents::Reset(); }

    std::vector<Registry> Registries() {
        return {
            {"log sink",
             [](auto f) {
                 return engine::Log::AddSink([f](const engine::LogEntry& e) {
                     if (e.message == "ping") f();
                 });
             },
             [] { engine::Log::Info("ping"); }},
            {"pause listener", [](auto f) { return engine::AppEvents::AddPauseListener([f](bool) { f(); }); },
             [] { engine::AppEvents::RaisePause(true); }, [] { engine::AppEvents::Reset(); }},
            {"event pump listener",
             [this](auto f) { return _pump.AddListener([f](const SDL_Event&) { f(); }); },
             [this] { _pump.Dispatch(SDL_Event{}); }, [this] { _pump.Reset(); }},
            {"frame hook", [this](auto f) { return eng().AddHook(engine::FramePhase::Update, f); },
             [this] { Frame(); }},
            {"click listener", [this](auto f) { return Button()->onClick.AddListener(f); },
             [this] { Button()->onClick.Invoke(); }, [this] { Button()->onClick.RemoveAllListeners(); }},
            {"unload handler", [](auto f) { return engine::Resources::AddUnloadHandler(f); },
             [] { engine::Resources::UnloadAll(); }},
        };
    }
    engine::Button* Button() {
        if (!_button) _button = engine::Node::Create("button")->AddComponent<engine::Button>();
        return _button;
    }

    engine::EventPump _pump;
    engine::Button* _button = nullptr;
};

TEST_F(RegistrationTest, ARegistrationLastsAsLongAsItsHandleOrForGoodOnceReleased) {
    for (const Registry& r : Registries()) {
        SCOPED_TRACE(r.name);
        // Released callbacks of the process-wide lists outlive this test: they count on the heap.
        auto calls = std::make_shared<int>(0);
        auto count = [calls] { ++*calls; };
        {
            Registration outer;
            {
                Registration inner = r.add(count);
                EXPECT_TRUE(inner);
                r.fire();
                EXPECT_EQ(*calls, 1);
                outer = std::move(inner);  // moving hands the registration on; the empty one ends nothing
                EXPECT_FALSE(inner);
                EXPECT_TRUE(outer);
            }
            r.fire();
            EXPECT_EQ(*calls, 2);
        }
        r.fire();
        EXPECT_EQ(*calls, 2);  // the handle died, and the registration with it

        Registration explicitEnd = r.add(count);
        explicitEnd.Remove();
        EXPECT_FALSE(explicitEnd);
        r.fire();
        EXPECT_EQ(*calls, 2);

        Registration released = r.add(count);
        released.Release();
        EXPECT_FALSE(released) << "the handle no longer stands for it";
        r.fire();
        EXPECT_EQ(*calls, 3);
        released.Remove();  // ends nothing now
        r.fire();
        EXPECT_EQ(*calls, 4);
        if (r.clear) {
            Registration dropped = r.add([] {});
            r.clear();
            EXPECT_FALSE(dropped) << "the list dropped it";
        }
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
    Registration hook, listener;
    {
        engine::Engine engine({.headless = true}, std::make_unique<engine::VirtualClock>());
        hook = engine.AddHook(engine::FramePhase::Update, [] {});
        engine::EventPump pump;
        listener = pump.AddListener([](const SDL_Event&) {});
    }
    EXPECT_FALSE(hook);
    EXPECT_FALSE(listener);
    hook.Remove();  // the engine and the pump are gone: nothing to touch (the sanitizer build checks)
    listener.Remove();
}

TEST(RegistrationLifetimeTest, AClickHandleKeptPastItsButtonEndsNothing) {
    engine::Engine engine({.headless = true}, std::make_unique<engine::VirtualClock>());
    engine::Node* n = engine::Node::Create("button");
    Registration click = n->AddComponent<engine::Button>()->onClick.AddListener([] {});
    EXPECT_TRUE(click);
    engine::Node::DestroyImmediate(n);
    EXPECT_FALSE(click);
    click.Remove();
}

}  // namespace
