/*
 * Passes engine ticks and application notifications on to class-wide callback lists. Init
 * registers one hub, and only that hub's Update runs the timers, the pool clock and the
 * main-thread queue before the frame callbacks. The lists belong to the shared State and not to
 * the hub, so they can be joined before a hub exists.
 */
#include "framework/loop/AppLoopEvent.h"

#include "engine/Node.h"
#include "engine/Time.h"
#include "framework/loop/Loom.h"
#include "framework/loop/TimerExecutor.h"
#include "framework/pool/NodePoolRoot.h"

namespace quorin {
namespace {

struct State {
    engine::Ref<AppLoopEvent> instance;
    CallbackList<> onFrame{"AppLoopEvent.onFrame"};
    CallbackList<> onFixedStep{"AppLoopEvent.onFixedStep"};
    CallbackList<> onQuit{"AppLoopEvent.onQuit"};
    CallbackList<bool> onPause{"AppLoopEvent.onPause"};
    CallbackList<bool> onFocus{"AppLoopEvent.onFocus"};
};

State& Get() {
    static State state;
    return state;
}

// Used for the hub and for the handlers it drives, so a disabled or dying one is skipped.
bool Ticks(const engine::Component* c) {
    return c && !c->isDestroying() && c->isActiveAndEnabled();
}

}  // namespace

AppLoopEvent* AppLoopEvent::Init() {
    if (AppLoopEvent* live = Get().instance.get()) return live;
    engine::Node* node = engine::Node::Create("AppLoopEvent");
    AppLoopEvent* hub = node->AddComponent<AppLoopEvent>();
    Get().instance = hub;
    node->dontDestroyOnLoad = true;
    return hub;
}

AppLoopEvent* AppLoopEvent::instance() {
    return Get().instance.get();
}

bool AppLoopEvent::IsDrivingFrame() {
    // A hub made during this frame's walk first updates next frame; until then the others tick alone.
    AppLoopEvent* hub = Get().instance.get();
    return Ticks(hub) && hub->isStarted();
}

CallbackList<>& AppLoopEvent::onFrame() {
    return Get().onFrame;
}
CallbackList<>& AppLoopEvent::onFixedStep() {
    return Get().onFixedStep;
}
CallbackList<bool>& AppLoopEvent::onPause() {
    return Get().onPause;
}
CallbackList<bool>& AppLoopEvent::onFocus() {
    return Get().onFocus;
}
CallbackList<>& AppLoopEvent::onQuit() {
    return Get().onQuit;
}

// The three notifications need no hub; they reach the lists even before Init.
void AppLoopEvent::OnApplicationPause(bool isPaused) {
    Get().onPause.Invoke(isPaused);
}
void AppLoopEvent::OnApplicationFocus(bool hasFocus) {
    Get().onFocus.Invoke(hasFocus);
}
void AppLoopEvent::OnApplicationQuit() {
    Get().onQuit.Invoke();
}

void AppLoopEvent::Awake() {
    // A second hub would relay every frame and fixed step twice.
    AppLoopEvent* current = Get().instance.get();
    // No registered hub is accepted as well, because Init stores the instance only after adding
    // the component.
    if (current && current != this) engine::Node::Destroy(node());
}

void AppLoopEvent::Update() {
    // A hub that is not the registered one relays nothing, even while its node still lives.
    if (Get().instance.get() != this) return;
    if (TimerExecutor* timers = TimerExecutor::existing(); Ticks(timers))
        timers->Tick(engine::Time::deltaTime());
    if (NodePoolRoot* pools = NodePoolRoot::existing(); Ticks(pools)) pools->SampleClock();
    // Draining after the timer tick keeps a timer started by a queued call from ageing by a frame
    // that had already passed.
    if (Ticks(Loom::instance())) Loom::Drain();
    Get().onFrame.Invoke();
}

void AppLoopEvent::FixedUpdate() {
    if (Get().instance.get() != this) return;
    Get().onFixedStep.Invoke();
}

void AppLoopEvent::ResetForTests() {
    State& s = Get();
    // The node is not destroyed here, but a hub left over fails the instance check in its updates
    // and stays silent.
    s.instance.reset();
    s.onFrame.Clear();
    s.onFixedStep.Clear();
    s.onPause.Clear();
    s.onFocus.Clear();
    s.onQuit.Clear();
}

}  // namespace quorin
