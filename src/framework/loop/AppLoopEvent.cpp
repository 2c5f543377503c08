#include "framework/loop/AppLoopEvent.h"

#include <exception>
#include <string>

#include "core/Log.h"
#include "engine/Node.h"

namespace quorin {
namespace {

struct State {
    engine::Ref<AppLoopEvent> instance;
    CallbackList<> onFrame, onFixedStep, onQuit;
    CallbackList<bool> onPause, onFocus;
};

State& Get() {
    static State state;
    return state;
}

// A failing callback ends that run of its list; the loop goes on.
template <class List, class... Args>
void Run(List& list, Args... args) {
    try {
        list.Invoke(args...);
    } catch (const std::exception& e) {
        engine::Log::Exception(std::string("[AppLoopEvent] ") + e.what());
    }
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

void AppLoopEvent::OnApplicationPause(bool isPaused) {
    Run(Get().onPause, isPaused);
}
void AppLoopEvent::OnApplicationFocus(bool hasFocus) {
    Run(Get().onFocus, hasFocus);
}
void AppLoopEvent::OnApplicationQuit() {
    Run(Get().onQuit);
}

void AppLoopEvent::Update() {
    Run(Get().onFrame);
}

void AppLoopEvent::FixedUpdate() {
    Run(Get().onFixedStep);
}

void AppLoopEvent::ResetForTests() {
    State& s = Get();
    s.instance.reset();
    s.onFrame.Clear();
    s.onFixedStep.Clear();
    s.onPause.Clear();
    s.onFocus.Clear();
    s.onQuit.Clear();
}

}  // namespace quorin
