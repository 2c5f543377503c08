#include "engine/render/EventPump.h"

#include <SDL.h>

namespace engine {

EventPump& EventPump::main() {
    static EventPump pump;
    return pump;
}

int EventPump::AddListener(Listener listener) {
    int id = _nextId++;
    _listeners.push_back({id, std::move(listener)});
    return id;
}

void EventPump::RemoveListener(int id) {
    std::erase_if(_listeners, [id](const Entry& e) { return e.id == id; });
}

int EventPump::Poll() {
    int count = 0;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        Dispatch(event);
        ++count;
    }
    return count;
}

void EventPump::Dispatch(const SDL_Event& event) {
    // A listener may add or remove listeners: walk a copy. Nested dispatch gets its own copy.
    std::vector<Listener> snapshot;
    snapshot.swap(_snapshot);
    snapshot.clear();
    for (auto& e : _listeners)
        snapshot.push_back(e.fn);
    for (auto& fn : snapshot)
        fn(event);
    snapshot.swap(_snapshot);
}

void EventPump::Reset() {
    _listeners.clear();
}

}  // namespace engine
