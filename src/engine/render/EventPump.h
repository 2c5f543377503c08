#pragma once
// The SDL event queue and who listens to it. Input and application services subscribe here;
// the window's render system polls it once per frame in the Input phase. With no window nothing
// polls it, and tests feed it with Dispatch.

#include <functional>
#include <memory>
#include <vector>

#include "core/Registration.h"

union SDL_Event;

namespace engine {

class EventPump {
public:
    using Listener = std::function<void(const SDL_Event&)>;

    // The one pump of the process.
    static EventPump& main();

    // Listeners run in the order added, each under its own guard (one that throws is logged and
    // the others still get the event), until the handle ends them.
    Registration AddListener(Listener listener);
    int listenerCount() const { return static_cast<int>(_listeners.size()); }

    // Drains SDL's queue, handing each event to every listener. Returns the number of events.
    int Poll();
    // Hands one event to every listener (listeners added or removed meanwhile take effect for
    // the next event).
    void Dispatch(const SDL_Event& event);

    // Drops every listener (tests).
    void Reset();

private:
    void RemoveListener(int id);
    bool HasListener(int id) const;
    struct Entry {
        int id;
        Listener fn;
    };
    std::vector<Entry> _listeners;
    std::vector<Listener> _snapshot;
    int _nextId = 1;
    // Listener handles end their listener through it; it goes with the pump.
    std::shared_ptr<Registrar> _registrar = std::make_shared<FunctionRegistrar>(
        [this](int id) { RemoveListener(id); }, [this](int id) { return HasListener(id); });
};

}  // namespace engine
