/*
 * Gathers mouse and finger input in two queues and turns them into per-frame state. SDL events and
 * the Inject calls only append to the queues; BeginFrame applies them in order, and the query
 * functions read the result. Until the next BeginFrame or Reset, the answers do not change. Mouse
 * and touch are kept apart: touches fill the touch list, while pointer events set buttons and
 * position.
 */
#include "engine/input/Input.h"

#include <SDL.h>

#include <algorithm>
#include <array>

#include "engine/Node.h"
#include "engine/ui/Camera.h"

namespace engine {
namespace {

// A finger event as it arrived. Its TouchPhase is settled only when ApplyTouch compares it with
// the touches already known.
struct QueuedTouch {
    enum class Kind { Down, Move, Up };
    Kind kind;
    int fingerId;
    Vector2 position;
};

// The three arrays are indexed by button. Pointer events wait in queue until BeginFrame moves them
// to frame, where they stay readable for the rest of the frame.
struct InputState {
    std::array<bool, Input::BUTTON_COUNT> held{};
    std::array<bool, Input::BUTTON_COUNT> down{};
    std::array<bool, Input::BUTTON_COUNT> up{};
    Vector2 position;
    bool present = false;
    std::vector<Touch> touches;
    std::vector<PointerInput> queue;
    std::vector<PointerInput> frame;
    std::vector<QueuedTouch> touchQueue;
};

InputState& State() {
    static InputState state;
    return state;
}

// Guards the array accesses: injected presses and button queries pass through here before a number
// is used as an index.
bool ValidButton(int button) {
    return button >= 0 && button < Input::BUTTON_COUNT;
}

// SDL numbers buttons left 1, middle 2, right 3.
int FromSdlButton(Uint8 button) {
    // SDL's 1, 2, 3 become 0, 2, 1, so right and middle trade order. Further buttons give -1,
    // which the caller drops.
    switch (button) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

// Moves pass button 0, which keeps the field a valid index for code that uses it on any kind of
// event.
void Queue(PointerInput::Kind kind, Vector2 position, int button) {
    State().queue.push_back({kind, button, position});
}

void QueueTouch(QueuedTouch::Kind kind, int fingerId, Vector2 position) {
    State().touchQueue.push_back({kind, fingerId, position});
}

void ApplyTouch(InputState& s, const QueuedTouch& t) {
    auto it = std::find_if(s.touches.begin(), s.touches.end(),
                           [&](const Touch& x) { return x.fingerId == t.fingerId; });
    switch (t.kind) {
        case QueuedTouch::Kind::Down:
            if (it == s.touches.end()) {
                // New fingers go to the end, which keeps the list in the order the touches began.
                s.touches.push_back({t.fingerId, t.position, TouchPhase::Began});
            } else {
                it->position = t.position;
                // A finger already in the list starts over in its old place, so one id does not
                // appear twice.
                it->phase = TouchPhase::Began;
            }
            break;
        case QueuedTouch::Kind::Move:
            // Moves of an unknown or already lifted finger are dropped.
            if (it != s.touches.end() && it->phase != TouchPhase::Ended) {
                it->position = t.position;
                // A finger that lands and moves in one frame stays Began, at its newest position,
                // so the start of the touch is not lost.
                if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
            }
            break;
        case QueuedTouch::Kind::Up:
            if (it != s.touches.end()) {
                it->position = t.position;
                // Kept in the list for this frame so it can be seen; the next BeginFrame removes
                // it. A finger that lands and lifts within one frame shows only as Ended.
                it->phase = TouchPhase::Ended;
            }
            break;
    }
}

}  // namespace

bool Input::GetMouseButton(int button) {
    return ValidButton(button) && State().held[static_cast<std::size_t>(button)];
}
bool Input::GetMouseButtonDown(int button) {
    return ValidButton(button) && State().down[static_cast<std::size_t>(button)];
}
bool Input::GetMouseButtonUp(int button) {
    return ValidButton(button) && State().up[static_cast<std::size_t>(button)];
}
Vector2 Input::mousePosition() {
    return State().position;
}
bool Input::mousePresent() {
    return State().present;
}
int Input::touchCount() {
    return static_cast<int>(State().touches.size());
}
Touch Input::GetTouch(int index) {
    auto& t = State().touches;
    // Out of range gives a default Touch, which looks like finger 0 just begun, so check
    // touchCount first.
    if (index < 0 || index >= static_cast<int>(t.size())) return {};
    return t[static_cast<std::size_t>(index)];
}

void Input::HandleSdlEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEMOTION:
            Queue(PointerInput::Kind::Move,
                  {static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)}, 0);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int button = FromSdlButton(event.button.button);
            if (button < 0) break;
            Queue(event.type == SDL_MOUSEBUTTONDOWN ? PointerInput::Kind::Down : PointerInput::Kind::Up,
                  {static_cast<float>(event.button.x), static_cast<float>(event.button.y)}, button);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            Vector2 screen = Camera::main().screenSize();
            // SDL gives finger positions as fractions of the window: 0.5 on a screen 800 wide
            // becomes 400.
            Vector2 p{event.tfinger.x * screen.x, event.tfinger.y * screen.y};
            auto kind = event.type == SDL_FINGERDOWN ? QueuedTouch::Kind::Down
                        : event.type == SDL_FINGERUP ? QueuedTouch::Kind::Up
                                                     : QueuedTouch::Kind::Move;
            QueueTouch(kind, static_cast<int>(event.tfinger.fingerId), p);
            break;
        }
        default:
            break;
    }
}

void Input::InjectPointerMove(Vector2 screen) {
    Queue(PointerInput::Kind::Move, screen, 0);
}
void Input::InjectPointerDown(Vector2 screen, int button) {
    if (ValidButton(button)) Queue(PointerInput::Kind::Down, screen, button);
}
void Input::InjectPointerUp(Vector2 screen, int button) {
    if (ValidButton(button)) Queue(PointerInput::Kind::Up, screen, button);
}
// After the next BeginFrame the button reads as both pressed and released in that frame, but not
// as held.
void Input::InjectTap(Vector2 screen) {
    InjectPointerMove(screen);
    InjectPointerDown(screen);
    InjectPointerUp(screen);
}
// The point is worked out now, so a node that moves before the next frame may be missed.
void Input::InjectTap(const Node& node) {
    InjectTap(ScreenPointOf(node));
}
void Input::InjectTouchDown(int fingerId, Vector2 screen) {
    QueueTouch(QueuedTouch::Kind::Down, fingerId, screen);
}
void Input::InjectTouchMove(int fingerId, Vector2 screen) {
    QueueTouch(QueuedTouch::Kind::Move, fingerId, screen);
}
void Input::InjectTouchUp(int fingerId, Vector2 screen) {
    QueueTouch(QueuedTouch::Kind::Up, fingerId, screen);
}

Vector2 Input::ScreenPointOf(const Node& node) {
    return Camera::main().WorldToScreenPoint(node.TransformPoint(node.rect().center()));
}

void Input::BeginFrame() {
    InputState& s = State();
    s.down.fill(false);
    s.up.fill(false);
    // Has to run before the loop below, which would turn ended touches into stationary ones and
    // keep them in the list.
    std::erase_if(s.touches, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
    for (auto& t : s.touches)
        t.phase = TouchPhase::Stationary;
    for (const auto& t : s.touchQueue)
        ApplyTouch(s, t);
    s.touchQueue.clear();

    // Swap keeps both vectors' capacity: steady frames do not allocate.
    s.frame.clear();
    // Input queued by a handler during dispatch lands in the other vector. It waits for the next
    // frame and cannot disturb a walk over this one.
    s.frame.swap(s.queue);
    for (const auto& e : s.frame) {
        s.position = e.position;
        s.present = true;
        auto b = static_cast<std::size_t>(e.button);
        if (e.kind == PointerInput::Kind::Down) {
            s.held[b] = true;
            // The down and up flags are only set here, not cleared, so a press and release in the
            // same frame leave both true and held false.
            s.down[b] = true;
        } else if (e.kind == PointerInput::Kind::Up) {
            s.held[b] = false;
            s.up[b] = true;
        }
    }
}

// The reference stays good, but BeginFrame and Reset change what it holds.
const std::vector<PointerInput>& Input::frameEvents() {
    return State().frame;
}

void Input::Reset() {
    InputState& s = State();
    s.held.fill(false);
    s.down.fill(false);
    s.up.fill(false);
    s.position = {};
    // Until a pointer event arrives, the event system then does no hover ray-cast.
    s.present = false;
    s.touches.clear();
    s.queue.clear();
    s.frame.clear();
    s.touchQueue.clear();
}

}  // namespace engine
