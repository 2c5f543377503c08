#include "engine/render/EventPump.h"

#include <SDL.h>

#include <algorithm>
#include <exception>
#include <string>

#include "core/Log.h"

namespace engine {

EventPump& EventPump::main() {
    static EventPump pump;
    return pump;
}

Registration EventPump::AddListener(Listener listener) {
    int id = _nextId++;
    _listeners.push_back({id, std::move(listener)});
    return Registration(_registrar, id);
}

void EventPump::RemoveListener(int id) {
    std::erase_if(_listeners, [id](const Entry& e) { return e.id == id; });
}

bool EventPump::HasListener(int id) const {
    return std::any_of(_listeners.begin(), _listeners.end(), [id](const Entry& e) { return e.id == id; });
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
    for (auto& fn : snapshot) {
        Log::Guarded("[EventPump] a listener", [&] { fn(event); });
    }
    snapshot.swap(_snapshot);
}

void EventPump::Reset() {
    _listeners.clear();
}

}  // namespace engine
