#pragma once
// Relays the engine's frame and fixed-step ticks and the application's pause, focus and quit
// notifications to callback lists that any code can join. One hub component lives on a node that
// survives scene changes (Init); its lists are class-wide.
//
// The application wires its pause, focus and quit events to OnApplicationPause, OnApplicationFocus
// and OnApplicationQuit.

#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "framework/loop/CallbackList.h"

namespace quorin {

class AppLoopEvent final : public engine::Component {
    TORQLY_COMPONENT(AppLoopEvent)
public:
    // Creates the hub node "AppLoopEvent" once; later calls return the live hub.
    static AppLoopEvent* Init();
    static AppLoopEvent* instance();

    static CallbackList<>& onFrame();
    static CallbackList<>& onFixedStep();
    static CallbackList<bool>& onPause();  // true: paused or in the background
    static CallbackList<bool>& onFocus();  // true: gained focus
    static CallbackList<>& onQuit();

    // Ids from Add* remove the callback again; callbacks run in the order added.
    static int AddFrame(std::function<void()> fn) { return onFrame().Add(std::move(fn)); }
    static void RemoveFrame(int id) { onFrame().Remove(id); }
    static int AddFixedStep(std::function<void()> fn) { return onFixedStep().Add(std::move(fn)); }
    static void RemoveFixedStep(int id) { onFixedStep().Remove(id); }
    static int AddPause(std::function<void(bool)> fn) { return onPause().Add(std::move(fn)); }
    static void RemovePause(int id) { onPause().Remove(id); }
    static int AddFocus(std::function<void(bool)> fn) { return onFocus().Add(std::move(fn)); }
    static void RemoveFocus(int id) { onFocus().Remove(id); }
    static int AddQuit(std::function<void()> fn) { return onQuit().Add(std::move(fn)); }
    static void RemoveQuit(int id) { onQuit().Remove(id); }

    // Entry points for the application's notifications.
    static void OnApplicationPause(bool isPaused);
    static void OnApplicationFocus(bool hasFocus);
    static void OnApplicationQuit();

    void Update() override;
    void FixedUpdate() override;

    // Empties every list and forgets the hub (tests).
    static void ResetForTests();
};

}  // namespace quorin
