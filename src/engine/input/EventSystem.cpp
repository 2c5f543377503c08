#include "engine/input/EventSystem.h"

#include <array>

#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/input/Input.h"
#include "engine/ui/Camera.h"
#include "engine/ui/DrawOrder.h"

namespace engine {
namespace {

// The handler interfaces are not derived from Component, so the dynamic_cast looks sideways in the
// object for one. Disabled components do not count.
template <class Handler>
bool HasHandler(const Node& n) {
    for (auto& c : n.components())
        if (c->isActiveAndEnabled() && dynamic_cast<Handler*>(c.get())) return true;
    return false;
}

// The first node from `node` upwards with an enabled handler of the interface, or nullptr.
template <class Handler>
Node* GetEventHandler(Node* node) {
    for (Node* n = node; n; n = n->parent())
        if (HasHandler<Handler>(*n)) return n;
    return nullptr;
}

struct EventState {
    int generation = 0;  // the live Install; hooks of older ones do nothing
    std::array<PointerEventData, Input::BUTTON_COUNT> buttons;
    Ref<Node> hovered;
    Vector2 lastPosition;
    bool hasLastPosition = false;
    std::vector<Ref<Component>> targets;  // reused handler snapshot
    std::vector<Node*> oldChain;          // reused hover chain
    std::vector<Ref<Node>> exitChain;     // reused while exit handlers run
};

EventState& State() {
    static EventState state;
    return state;
}

// With nothing under the point the result is a default one: no node, and depth -1.
RaycastResult RaycastTop(Vector2 screen) {
    static thread_local std::vector<RaycastResult> hits;
    EventSystem::RaycastAll(screen, hits);
    return hits.empty() ? RaycastResult{} : hits.front();
}

// Sends to every enabled handler on the node; the snapshot keeps a handler that destroys or adds
// components from disturbing the walk.
template <class Handler, class Fn>
bool Execute(Node* node, Fn&& fn) {
    if (!node) return false;
    EventState& s = State();
    std::vector<Ref<Component>> targets;
    targets.swap(s.targets);
    targets.clear();
    for (auto& c : node->components())
        if (c->isActiveAndEnabled() && dynamic_cast<Handler*>(c.get())) targets.emplace_back(c.get());
    bool any = !targets.empty();
    for (auto& ref : targets) {
        Component* c = ref.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        Scene::MarkChanged();
        fn(*dynamic_cast<Handler*>(c));
    }
    targets.clear();
    s.targets.swap(targets);
    return any;
}

// Exit for every node of the old hover chain that is not an ancestor-or-self of the new hit.
void UpdateHover(Node* now, PointerEventData& data) {
    EventState& s = State();
    Node* old = s.hovered.get();
    if (old == now) return;
    s.oldChain.clear();
    for (Node* n = old; n; n = n->parent()) {
        if (now && (n == now || now->IsChildOf(n))) break;
        s.oldChain.push_back(n);
    }
    s.hovered = now;
    data.pointerEnter = now;
    // Collected first: exit handlers may reparent or destroy. Swapped out while they run, in case
    // one moves the pointer again.
    std::vector<Ref<Node>> chain;
    chain.swap(s.exitChain);
    chain.assign(s.oldChain.begin(), s.oldChain.end());
    for (auto& ref : chain)
        if (Node* n = ref.get())
            Execute<IPointerExitHandler>(n, [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
    chain.clear();
    s.exitChain.swap(chain);
}

void Dispatch(const PointerInput& e) {
    EventState& s = State();
    PointerEventData& data = s.buttons[static_cast<std::size_t>(e.button)];
    RaycastResult hit = RaycastTop(e.position);
    // The first event after a reset has no predecessor, so its delta is zero.
    data.delta = s.hasLastPosition ? e.position - s.lastPosition : Vector2{};
    data.position = e.position;
    data.pointerCurrentRaycast = hit;
    s.lastPosition = e.position;
    s.hasLastPosition = true;
    Node* hitNode = hit.node.get();

    if (e.kind == PointerInput::Kind::Down) {
        // Hover goes first on a press, so exit handlers of the node left behind run before the
        // down handlers. On a release it goes last, after up and click.
        UpdateHover(hitNode, data);
        data.button = static_cast<PointerButton>(e.button);
        data.eligibleForClick = true;
        data.pressPosition = e.position;
        data.pointerPressRaycast = hit;
        data.rawPointerPress = hitNode;
        Node* pressed = GetEventHandler<IPointerDownHandler>(hitNode);
        if (pressed) {
            // Set before the handlers are called, so they can read it from the event data.
            data.pointerPress = pressed;
            Execute<IPointerDownHandler>(pressed, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
        } else {
            // No down handler: a click handler still makes this a press that can click.
            data.pointerPress = GetEventHandler<IPointerClickHandler>(hitNode);
        }
    } else if (e.kind == PointerInput::Kind::Up) {
        data.button = static_cast<PointerButton>(e.button);
        // Null when the press hit no down or click handler; then neither up nor click is sent.
        Node* pressed = data.pointerPress.get();
        if (pressed) {
            Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
            Node* clickHandler = GetEventHandler<IPointerClickHandler>(hitNode);
            // The nearest click handler above the release point must be the pressed node itself.
            // Pressing a button and releasing outside it sends up but no click.
            if (data.eligibleForClick && clickHandler == pressed)
                Execute<IPointerClickHandler>(pressed,
                                              [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
        }
        // The press ends here whether or not it clicked, so a second release without a new press
        // sends nothing.
        data.eligibleForClick = false;
        data.pointerPress.reset();
        data.rawPointerPress.reset();
        UpdateHover(hitNode, data);
    } else {
        UpdateHover(hitNode, data);
    }
}

}  // namespace

void EventSystem::Install(Engine& engine) {
    Input::Reset();
    Reset();
    int generation = ++State().generation;
    // Lives with the engine; a later Install turns this one into a no-op.
    engine
        .AddHook(FramePhase::Input,
                 [generation] {
                     if (State().generation == generation) Process();
                 })
        .Release();
}

void EventSystem::Process() {
    // Must come first: it moves the queued events into the list read on the next line.
    Input::BeginFrame();
    const auto& events = Input::frameEvents();
    if (events.empty()) {
        // Things move under a still pointer: hover (and so exit) follows them.
        if (Input::mousePresent()) {
            RaycastResult hit = RaycastTop(Input::mousePosition());
            UpdateHover(hit.node.get(), State().buttons[0]);
        }
        return;
    }
    for (const auto& e : events)
        Dispatch(e);
}

// Forgets the hovered node without sending an exit to it.
void EventSystem::Reset() {
    EventState& s = State();
    for (auto& b : s.buttons)
        b = PointerEventData{};
    s.hovered.reset();
    s.hasLastPosition = false;
}

void EventSystem::RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& out) {
    out.clear();
    const Scene* scene = Scene::Active();
    if (!scene) return;
    // The draw order is kept between calls: a still tree is not walked again.
    const std::vector<const Graphic*>& order = DrawOrderOf(*scene);
    Vector2 world = Camera::main().ScreenToWorldPoint(screenPoint);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const Graphic* g = *it;
        if (!g->raycastTarget || !g->enabled() || g->isDestroying()) continue;
        Node* n = g->node();
        if (!n || n->isDestroying() || !n->activeInHierarchy()) continue;
        if (!g->Raycast(world)) continue;
        RaycastResult r;
        r.node = n;
        r.graphic = const_cast<Graphic*>(g);
        r.worldPosition = world;
        r.screenPosition = screenPoint;
        r.depth = static_cast<int>(out.size());
        out.push_back(std::move(r));
    }
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screenPoint) {
    std::vector<RaycastResult> out;
    RaycastAll(screenPoint, out);
    return out;
}

// Uses the position from the last input step; moves still in the queue do not count yet.
bool EventSystem::IsPointerOverGameObject() {
    if (!Input::mousePresent()) return false;
    return RaycastTop(Input::mousePosition()).isValid();
}

}  // namespace engine
