#pragma once
// Turns the frame's pointer input into UI pointer events. Each frame (an Input-phase hook) it
// replays the queued pointer events in order; for each it ray-casts the UI at the pointer and
// sends:
//   down  - to the first node from the hit upwards with an IPointerDownHandler;
//   up    - to the node that received the down (the pressed node), wherever the pointer is;
//   click - to the pressed node, when the release is over the same click handler it was pressed on;
//   exit  - to each node of the hovered chain the pointer has left (pressed or not).
// Every enabled handler component on the receiving node gets the event. Handlers on inactive nodes,
// disabled or destroyed components get nothing. One pointer (the mouse, which touches also drive);
// each of its three buttons keeps its own press.
//
// Install once per engine (the latest Install is the live one). Main thread only.

#include <vector>

#include "core/Math.h"
#include "engine/Object.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Engine;
class Node;

enum class PointerButton {
    Left = 0,    // primary
    Right = 1,   // secondary
    Middle = 2,  // wheel button
};

struct RaycastResult {
    Ref<Node> node;          // the node of the graphic hit
    Ref<Graphic> graphic;    // the ray-cast target hit
    Vector2 worldPosition;   // canvas units
    Vector2 screenPosition;  // pixels
    int depth = -1;          // 0 for the top-most hit of its ray-cast, then 1, 2...
    bool isValid() const { return static_cast<bool>(node); }
};

struct PointerEventData {
    Vector2 position;       // screen pixels, now
    Vector2 delta;          // since the previous pointer event
    Vector2 pressPosition;  // screen pixels, where the current press began
    PointerButton button = PointerButton::Left;
    RaycastResult pointerCurrentRaycast;  // top-most hit at position
    RaycastResult pointerPressRaycast;    // top-most hit when the press began
    Ref<Node> pointerPress;               // node that received the down (or would receive the click)
    Ref<Node> rawPointerPress;            // node hit when the press began, handler or not
    Ref<Node> pointerEnter;               // node hovered now
    bool eligibleForClick = false;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& eventData) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};

class EventSystem {
public:
    // Adds the Input-phase hook that runs Input::BeginFrame and then dispatches; resets input and
    // press state. Returns the hook id (Engine::RemoveHook). A later Install supersedes earlier ones.
    static int Install(Engine& engine);
    // The hook's work, for callers that drive input themselves.
    static void Process();
    // Forgets presses and hover (tests, scene changes).
    static void Reset();

    // Every ray-cast target (Graphic with raycastTarget, enabled, node active) under the screen point,
    // top-most first, in the active scene.
    static std::vector<RaycastResult> RaycastAll(Vector2 screenPoint);
    static void RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& out);
    // Whether the pointer is over a UI ray-cast target now.
    static bool IsPointerOverGameObject();
};

}  // namespace engine
