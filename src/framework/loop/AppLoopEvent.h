#pragma once
// Relays the engine's frame and fixed-step ticks and the application's pause, focus and quit
// notifications to callback lists that any code can join. One hub component lives on a node that
// survives scene changes (Init); its lists are class-wide. A second hub destroys its own node.
//
// While a live hub is active it also runs the framework's other per-frame handlers, in one fixed
// order whatever the order of their nodes: the timer executor ticks, the pool root samples the pool
// clock, the main-thread queue drains, then the hub relays the frame. So a timer started from a
// queued or frame callback first ages in the next frame. Without a hub each of them ticks alone.
//
// The application wires its pause, focus and quit events to OnApplicationPause, OnApplicationFocus
// and OnApplicationQuit.

#include <functional>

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
    // Whether a live, active and started hub runs the per-frame handlers this frame.
    static bool IsDrivingFrame();

    static CallbackList<>& onFrame();
    static CallbackList<>& onFixedStep();
    static CallbackList<bool>& onPause();  // true: paused or in the background
    static CallbackList<bool>& onFocus();  // true: gained focus
    static CallbackList<>& onQuit();

    // Callbacks run in the order added; each stays while its handle lives.
    static engine::Registration AddFrame(std::function<void()> fn) { return onFrame().Add(std::move(fn)); }
    static engine::Registration AddFixedStep(std::function<void()> fn) {
        return onFixedStep().Add(std::move(fn));
    }
    static engine::Registration AddPause(std::function<void(bool)> fn) {
        return onPause().Add(std::move(fn));
    }
    static engine::Registration AddFocus(std::function<void(bool)> fn) {
        return onFocus().Add(std::move(fn));
    }
    static engine::Registration AddQuit(std::function<void()> fn) { return onQuit().Add(std::move(fn)); }

    // Entry points for the application's notifications.
    static void OnApplicationPause(bool isPaused);
    static void OnApplicationFocus(bool hasFocus);
    static void OnApplicationQuit();

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;

    // Empties every list and forgets the hub (tests).
    static void ResetForTests();
};

}  // namespace quorin
