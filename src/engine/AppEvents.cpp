#include "engine/AppEvents.h"

#include <SDL.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "core/Log.h"
#include "engine/Application.h"
#include "engine/Engine.h"

namespace engine {
namespace {

// The kind decides which of the two callbacks is filled; the other stays empty.
struct Listener {
    int id;
    int kind;                          // 0 pause, 1 focus, 2 quit
    std::function<void(bool)> onFlag;  // pause and focus
    std::function<void()> onQuit;
};

struct State;
State& S();

struct State {
    std::vector<std::shared_ptr<Listener>> listeners;
    // The lists live until exit; ids are never reused, so a handle past Reset removes nothing.
    std::shared_ptr<Registrar> registrar = std::make_shared<FunctionRegistrar>(
        [](int id) { std::erase_if(S().listeners, [id](const auto& l) { return l->id == id; }); },
        [](int id) {
            const auto& all = S().listeners;
            return std::any_of(all.begin(), all.end(), [id](const auto& l) { return l->id == id; });
        });
    int nextId = 1;
    bool paused = false;
    bool focused = true;
    Engine* hookedEngine = nullptr;
    std::weak_ptr<int> hookToken;  // expires with the engine that holds the hook
};

State& S() {
    static State state;
    return state;
}

Registration Add(int kind, std::function<void(bool)> onFlag, std::function<void()> onQuit) {
    auto& s = S();
    int id = s.nextId++;
    s.listeners.push_back(
        std::make_shared<Listener>(Listener{id, kind, std::move(onFlag), std::move(onQuit)}));
    return Registration(s.registrar, id);
}

template <class Fn>
void Run(int kind, Fn&& call) {
    // Snapshot: listeners may join or leave while the event runs.
    std::vector<std::weak_ptr<Listener>> snapshot;
    for (auto& l : S().listeners)
        if (l->kind == kind) snapshot.push_back(l);
    for (auto& weak : snapshot) {
        auto l = weak.lock();
        if (!l) continue;
        Log::Guarded("[AppEvents] a listener", [&] { call(*l); });
    }
}

}  // namespace

Registration AppEvents::AddPauseListener(PauseListener listener) {
    return Add(0, std::move(listener), nullptr);
}

Registration AppEvents::AddFocusListener(FocusListener listener) {
    return Add(1, std::move(listener), nullptr);
}

Registration AppEvents::AddQuitListener(QuitListener listener) {
    // Without a current engine the listener is still stored, but the Quit phase reaches it only
    // after Attach is called for the engine.
    if (Engine* e = Engine::Current()) Attach(*e);
    return Add(2, nullptr, std::move(listener));
}

void AppEvents::RaisePause(bool paused) {
    // Stored before the listeners run, so paused() already gives the new value inside them.
    S().paused = paused;
    Run(0, [paused](Listener& l) {
        if (l.onFlag) l.onFlag(paused);
    });
}

void AppEvents::RaiseFocus(bool focused) {
    S().focused = focused;
    Run(1, [focused](Listener& l) {
        if (l.onFlag) l.onFlag(focused);
    });
}

void AppEvents::RaiseQuit() {
    Run(2, [](Listener& l) {
        if (l.onQuit) l.onQuit();
    });
}

void AppEvents::Attach(Engine& engine) {
    auto& s = S();
    // The address alone is not enough, since a new engine may be built where a destroyed one
    // stood. The token expires with the old hook and tells the two apart.
    if (s.hookedEngine == &engine && !s.hookToken.expired()) return;
    auto token = std::make_shared<int>(0);
    s.hookedEngine = &engine;
    s.hookToken = token;
    // The lambda's copy is the one that keeps the token alive once this function returns.
    engine.AddHook(FramePhase::Quit, [token] { RaiseQuit(); }).Release();  // for the engine's life
}

bool AppEvents::HandleSdlEvent(const SDL_Event& event) {
    // SDL may report one change through several events, such as WILLENTERBACKGROUND followed by
    // DIDENTERBACKGROUND; the second finds the state unchanged and raises nothing, yet still
    // counts as handled.
    auto pause = [](bool p) {
        if (S().paused != p) RaisePause(p);
    };
    auto focus = [](bool f) {
        if (S().focused != f) RaiseFocus(f);
    };
    switch (event.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            Application::Quit();
            return true;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            pause(true);
            return true;
        case SDL_APP_WILLENTERFOREGROUND:
        case SDL_APP_DIDENTERFOREGROUND:
            pause(false);
            return true;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    pause(true);
                    return true;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    pause(false);
                    return true;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    focus(true);
                    return true;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    focus(false);
                    return true;
                case SDL_WINDOWEVENT_CLOSE:
                    Application::Quit();
                    return true;
                default:
                    return false;
            }
        default:
            return false;
    }
}

bool AppEvents::paused() {
    return S().paused;
}

bool AppEvents::focused() {
    return S().focused;
}

// The id counter is deliberately left running. Clearing the token means the next Attach adds a
// hook.
void AppEvents::Reset() {
    auto& s = S();
    s.listeners.clear();
    s.paused = false;
    s.focused = true;
    s.hookedEngine = nullptr;
    s.hookToken.reset();
}

}  // namespace engine
