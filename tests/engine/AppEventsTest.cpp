/*
 * Checks how pause, focus and quit reach registered listeners, from direct Raise calls, SDL
 * events, the frame loop and process signals. Listener tests record their calls in order and
 * compare the whole sequence. Tests that end the process run in a death-test child and report
 * through stderr and the exit status. Listeners are static state shared by the whole process, so
 * each test starts from AppEvents::Reset.
 */
#include "engine/AppEvents.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/ComponentRegistry.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Reset on both sides keeps listeners that capture this fixture's members from outliving it or
// leaking in from an earlier test.
class AppEventsTest : public testsupport::EngineFixture {
protected:
    AppEventsTest() { AppEvents::Reset(); }
    ~AppEventsTest() override { AppEvents::Reset(); }
    std::vector<std::string> calls;
};

SDL_Event WindowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

TEST_F(AppEventsTest, ListenersRunInOrderOverASnapshot) {
    int second = 0;
    // second is captured by reference because its id is assigned after this listener is
    // registered. The first raise gives just a1: b is removed before its turn, and the late
    // listener added during the raise must wait for the next one.
    AppEvents::AddPauseListener([&](bool p) {
        calls.push_back("a" + std::to_string(p));
        AppEvents::RemoveListener(second);  // leaves before its turn
        AppEvents::AddPauseListener([&](bool q) { calls.push_back("late" + std::to_string(q)); });
    });
    second = AppEvents::AddPauseListener([&](bool p) { calls.push_back("b" + std::to_string(p)); });
    AppEvents::AddFocusListener([&](bool f) { calls.push_back("focus" + std::to_string(f)); });
    AppEvents::RaisePause(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1"}));
    calls.clear();
    AppEvents::RaisePause(false);
    // This raise adds another late listener, but only the one from the first raise runs.
    EXPECT_EQ(calls, (std::vector<std::string>{"a0", "late0"}));
    calls.clear();
    AppEvents::RaiseFocus(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"focus0"}));
    EXPECT_FALSE(AppEvents::focused());
}

TEST_F(AppEventsTest, WindowEventsBecomePauseFocusAndQuit) {
    AppEvents::AddPauseListener([&](bool p) { calls.push_back(p ? "pause" : "resume"); });
    AppEvents::AddFocusListener([&](bool f) { calls.push_back(f ? "focus" : "blur"); });
    // Six events give four calls: minimized and hidden together make one pause, restored and shown
    // one resume. The repeats still count as handled and return true.
    for (Uint8 what : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_HIDDEN,
                       SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_FOCUS_GAINED})
        EXPECT_TRUE(AppEvents::HandleSdlEvent(WindowEvent(what)));
    EXPECT_FALSE(AppEvents::HandleSdlEvent(WindowEvent(SDL_WINDOWEVENT_MOVED)));
    EXPECT_EQ(calls, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
    EXPECT_FALSE(Application::quitRequested());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_TRUE(AppEvents::HandleSdlEvent(quit));
    EXPECT_TRUE(Application::quitRequested());
}

class QuitOnSecondFrame : public Component {
    TORQLY_COMPONENT(QuitOnSecondFrame)
public:
    // Has to be set before the first frame, since Update dereferences it unchecked.
    std::vector<std::string>* calls = nullptr;
    int frames = 0;
    void Update() override {
        calls->push_back("frame");
        if (++frames == 2) Application::Quit();
    }
};

TEST_F(AppEventsTest, QuitListenersRunWhenTheLoopStopsBeforeRunReturns) {
    Node* n = Node::Create("Game");
    n->AddComponent<QuitOnSecondFrame>()->calls = &calls;
    // The Ref turns false once the node is destroyed, so the listener can tell whether the scene
    // still exists when it runs.
    Ref<Node> game = n;
    AppEvents::AddQuitListener([&] { calls.push_back(game ? "quit, scene intact" : "quit, scene gone"); });
    // The 100 leaves room to spare; the expected list shows the loop ending after the second
    // frame.
    eng().Run(100);
    calls.push_back("returned");
    EXPECT_EQ(calls, (std::vector<std::string>{"frame", "frame", "quit, scene intact", "returned"}));
}

TEST(AppEventsDeathTest, QuitListenersRunBeforeTheProcessExits) {
    // The threadsafe style starts the child by running the test binary anew instead of carrying on
    // from a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            AppEvents::Reset();
            Engine engine({.headless = true}, std::make_unique<VirtualClock>());
            engine.AddHook(FramePhase::Update, [] { Application::Quit(); });
            AppEvents::AddQuitListener([] { std::fputs("saved before exit\n", stderr); });
            engine.Run();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "saved before exit");
}

TEST(AppEventsDeathTest, QuitSignalsStopTheLoopAndRunTheQuitListeners) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Each signal gets its own child, and the handlers must be installed before the raise, or the
    // default action would kill the process. The listener's count of 3 shows that no further frame
    // starts after the signal.
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        EXPECT_EXIT(
            {
                AppEvents::Reset();
                Engine engine({.headless = true}, std::make_unique<VirtualClock>());
                Application::HandleQuitSignals();
                int frames = 0;
                engine.AddHook(FramePhase::Update, [&] {
                    if (++frames == 3) raise(sig);
                });
                AppEvents::AddQuitListener([&] { std::fprintf(stderr, "saved after %d frames\n", frames); });
                engine.Run();
                std::exit(0);
            },
            ::testing::ExitedWithCode(0), "saved after 3 frames");
    }
}

// The first SIGTERM asks the loop to stop and the second arrives inside a quit listener.
// KilledBySignal demands death by the signal itself, so reaching exit(0) would fail the test.
TEST(AppEventsDeathTest, SecondQuitSignalEndsAStuckQuit) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            AppEvents::Reset();
            Engine engine({.headless = true}, std::make_unique<VirtualClock>());
            Application::HandleQuitSignals();
            engine.AddHook(FramePhase::Update, [] { raise(SIGTERM); });
            AppEvents::AddQuitListener([] { raise(SIGTERM); });
            engine.Run();
            std::exit(0);
        },
        ::testing::KilledBySignal(SIGTERM), "");
}

}  // namespace
