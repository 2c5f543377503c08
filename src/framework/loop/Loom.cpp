#include "framework/loop/Loom.h"

#include <exception>
#include <mutex>
#include <string>
#include <vector>

#include "core/Log.h"
#include "engine/Node.h"
#include "framework/loop/AppLoopEvent.h"
#include "framework/loop/Timer.h"

namespace quorin {
namespace {

struct State {
    engine::Ref<Loom> instance;
    std::mutex lock;                    // guards actions
    std::vector<Loom::Action> actions;  // the queue, in arrival order
    std::vector<Loom::Action> temp;     // the batch of the running drain
    bool draining = false;
};

State& Get() {
    static State state;
    return state;
}

}  // namespace

Loom* Loom::Init() {
    State& s = Get();
    if (Loom* live = s.instance.get()) return live;
    engine::Node* node = engine::Node::Create("Loom");
    Loom* loom = node->AddComponent<Loom>();
    s.instance = loom;
    node->dontDestroyOnLoad = true;
    return loom;
}

Loom* Loom::instance() {
    return Get().instance.get();
}

void Loom::QueueOnMainThread(Action action) {
    State& s = Get();
    std::lock_guard guard(s.lock);
    s.actions.push_back(std::move(action));
}

void Loom::QueueOnMainThread(Action action, float delay) {
    if (delay <= 0.001f) {
        QueueOnMainThread(std::move(action));
    } else {
        QueueOnMainThread(DelayAction(std::move(action), delay));
    }
}

Loom::Action Loom::DelayAction(Action action, float delay) {
    return [action = std::move(action), delay]() mutable {
        Timer::Pop()->Delay(delay)->Action(std::move(action))->Execute();
    };
}

void Loom::Drain() {
    State& s = Get();
    if (s.draining) return;  // a callback that drains itself would run the batch twice
    s.temp.clear();
    {
        std::lock_guard guard(s.lock);
        // Swapping keeps both buffers: an empty queue costs no allocation.
        s.temp.swap(s.actions);
    }
    if (s.temp.empty()) return;
    s.draining = true;
    // Each callback under its own guard: an ad close queued behind a failing callback still runs.
    for (auto& action : s.temp) {
        if (!action) continue;
        try {
            action();
        } catch (const std::exception& e) {
            engine::Log::Exception(std::string("[Loom] ") + e.what());
        } catch (...) {
            engine::Log::Exception("[Loom] unknown failure");
        }
    }
    s.draining = false;
    s.temp.clear();
}

int Loom::queuedCount() {
    State& s = Get();
    std::lock_guard guard(s.lock);
    return static_cast<int>(s.actions.size());
}

void Loom::Awake() {
    Loom* current = Get().instance.get();
    if (current && current != this) engine::Node::Destroy(node());
}

void Loom::Update() {
    // With a hub the queue drains in its frame order, after the timers have ticked.
    if (this == Get().instance.get() && AppLoopEvent::IsDrivingFrame()) return;
    Drain();
}

void Loom::ResetForTests() {
    State& s = Get();
    s.instance.reset();
    {
        std::lock_guard guard(s.lock);
        s.actions.clear();
    }
    s.temp.clear();
    s.draining = false;
}

}  // namespace quorin
