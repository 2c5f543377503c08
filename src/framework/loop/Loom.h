#pragma once
// The main-thread queue: any thread hands it callbacks, which run on the main thread at the next
// drain (each frame), optionally after a delay on the framework timers. The queue is class-wide;
// Init creates the draining component on the node "Loom", which survives scene changes.

#include <functional>

#include "engine/ComponentRegistry.h"
#include "engine/Object.h"

namespace quorin {

class Loom : public engine::Component {
    TORQLY_COMPONENT(Loom)
public:
    using Action = std::function<void()>;

    static Loom* Init();
    static Loom* instance();

    // Safe to call from any thread.
    static void QueueOnMainThread(Action action);
    // delay in seconds of timer time; at most 0.001 s queues without a timer.
    static void QueueOnMainThread(Action action, float delay);
    // A callback that, on the main thread, runs action once after delay seconds of timer time.
    static Action DelayAction(Action action, float delay);

    // Runs the callbacks queued before this call, in order, outside the lock. A failing callback is
    // logged and the rest of the batch still runs.
    static void Drain();
    // Callbacks waiting for the next drain.
    static int queuedCount();

    // A Loom created while another is the instance destroys its own node.
    void Awake() override;
    void Update() override;

    static void ResetForTests();
};

}  // namespace quorin
