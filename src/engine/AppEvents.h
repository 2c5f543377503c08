#pragma once
// Application events: pause (the app goes to the background or is minimised, and comes back),
// focus (the window gains or loses input focus) and quit. Class-wide listener lists; listeners run
// on the main thread in the order they were added, over a snapshot (a listener may add or remove
// listeners; removed ones are not called again in that round).
//
// Sources: the window's event pump passes every SDL event to HandleSdlEvent; minimise/restore
// (and the mobile background events) become pause, focus changes become focus, closing the window
// asks the loop to stop (Application::Quit), and so do SIGTERM and SIGINT once the app called
// Application::HandleQuitSignals (window and headless alike). The quit listeners run from the engine's Quit phase,
// once the loop has stopped and before Engine::Run returns, so the scene is still there to save.
// Tests and headless runs raise the events directly.

#include <functional>

union SDL_Event;

namespace engine {

class Engine;

class AppEvents {
public:
    using PauseListener = std::function<void(bool paused)>;
    using FocusListener = std::function<void(bool focused)>;
    using QuitListener = std::function<void()>;

    // Each returns an id for RemoveListener. Adding a quit listener hooks the current engine's
    // Quit phase (also done by Attach).
    static int AddPauseListener(PauseListener listener);
    static int AddFocusListener(FocusListener listener);
    static int AddQuitListener(QuitListener listener);
    static void RemoveListener(int id);

    static void RaisePause(bool paused);
    static void RaiseFocus(bool focused);
    static void RaiseQuit();

    // Runs the quit listeners when engine.Run() stops because of a quit request. Idempotent.
    static void Attach(Engine& engine);

    // Maps one SDL event; true when it was an application event. A state already reported is not
    // reported again (a minimise also hides the window: one pause).
    static bool HandleSdlEvent(const SDL_Event& event);

    // The last reported states (not paused and focused at start).
    static bool paused();
    static bool focused();

    // Drops every listener and state (tests).
    static void Reset();
};

}  // namespace engine
