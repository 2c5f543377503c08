#pragma once
// The SDL event queue and who listens to it. Input and application services subscribe here;
// the window's render system polls it once per frame in the Input phase. With no window nothing
// polls it, and tests feed it with Dispatch.

#include <functional>
#include <vector>

union SDL_Event;

namespace engine {

class EventPump {
public:
    using Listener = std::function<void(const SDL_Event&)>;

    // The one pump of the process.
    static EventPump& main();

    // Listeners run in the order added; the id removes it again.
    int AddListener(Listener listener);
    void RemoveListener(int id);
    int listenerCount() const { return static_cast<int>(_listeners.size()); }

    // Drains SDL's queue, handing each event to every listener. Returns the number of events.
    int Poll();
    // Hands one event to every listener (listeners added or removed meanwhile take effect for
    // the next event).
    void Dispatch(const SDL_Event& event);

    // Drops every listener (tests).
    void Reset();

private:
    struct Entry {
        int id;
        Listener fn;
    };
    std::vector<Entry> _listeners;
    std::vector<Listener> _snapshot;
    int _nextId = 1;
};

}  // namespace engine
