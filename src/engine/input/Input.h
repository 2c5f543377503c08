#pragma once
// Class-wide pointer and touch state, as the frame sees it. Fed by the window (HandleSdlEvent for
// each SDL event) and by tests (the Inject calls). Events are queued as they arrive and take effect
// together in the next frame's Input phase (the step EventSystem::Install adds), so every query
// answers the same way for the whole frame. Main thread only.
//
// Buttons: 0 primary (left), 1 secondary (right), 2 middle. Positions are screen pixels, origin
// top-left, y down (Camera::main() maps them to canvas units).

#include <vector>

#include "core/Math.h"

union SDL_Event;

namespace engine {

class Node;

enum class TouchPhase {
    Began,       // the finger touched down this frame
    Moved,       // it moved this frame
    Stationary,  // it is down and did not move this frame
    Ended,       // it lifted this frame (the touch is gone next frame)
};

struct Touch {
    int fingerId = 0;
    Vector2 position;  // screen pixels
    TouchPhase phase = TouchPhase::Began;
};

// One queued pointer happening, in arrival order; the event system replays them for dispatch.
struct PointerInput {
    enum class Kind { Move, Down, Up };
    Kind kind = Kind::Move;
    int button = 0;
    Vector2 position;  // screen pixels
};

class Input {
public:
    static constexpr int BUTTON_COUNT = 3;

    // Held at the end of the frame's input step.
    static bool GetMouseButton(int button);
    // Pressed / released at least once during this frame.
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    // Last known pointer position in screen pixels.
    static Vector2 mousePosition();
    // Whether any pointer event has been seen (before that the position means nothing).
    static bool mousePresent();

    static int touchCount();
    // Touches in the order they began; index 0..touchCount()-1.
    static Touch GetTouch(int index);

    // Queues one SDL event (mouse buttons and motion, finger down/up/motion; others are ignored).
    // Finger coordinates are scaled by Camera::main().screenSize(). SDL's default of also sending
    // mouse events for touches is what drives the pointer on touch screens.
    static void HandleSdlEvent(const SDL_Event& event);

    // --- test injection: queued, effective in the next frame's Input phase ---
    static void InjectPointerMove(Vector2 screen);
    static void InjectPointerDown(Vector2 screen, int button = 0);
    static void InjectPointerUp(Vector2 screen, int button = 0);
    // Move, press and release at one point, all in the next frame.
    static void InjectTap(Vector2 screen);
    // A tap at the screen point of the node's world centre (ScreenPointOf).
    static void InjectTap(const Node& node);
    static void InjectTouchDown(int fingerId, Vector2 screen);
    static void InjectTouchMove(int fingerId, Vector2 screen);
    static void InjectTouchUp(int fingerId, Vector2 screen);
    // The screen point of the centre of the node's rectangle, through Camera::main().
    static Vector2 ScreenPointOf(const Node& node);

    // --- the frame's input step (called by the event system's Input hook) ---
    // Clears last frame's pressed/released flags and ended touches, then applies the queued events.
    static void BeginFrame();
    // The pointer events applied by the last BeginFrame, in arrival order.
    static const std::vector<PointerInput>& frameEvents();

    // Drops all state and queued events (tests, and a new engine).
    static void Reset();
};

}  // namespace engine
