#include "engine/Engine.h"

#include <algorithm>
#include <exception>
#include <string>

#include "core/Log.h"

#include "engine/Application.h"
#include "engine/Routine.h"
#include "engine/Time.h"

namespace engine {
namespace {
Engine*& CurrentSlot() {
    static Engine* current = nullptr;
    return current;
}
}  // namespace

Engine::Engine(EngineSettings settings, std::unique_ptr<Clock> clock)
    : _settings(settings), _clock(clock ? std::move(clock) : std::make_unique<RealClock>()) {
    _previous = CurrentSlot();
    CurrentSlot() = this;
    _previousScene = Scene::Active();
    Scene::SetActive(&_scene);
    Time::Reset();
    Application::ResetQuit();
    // The first measured frame counts its length from here, not from the clock's zero.
    _lastFrameTime = _clock->Now();
}

Engine::~Engine() {
    // Components may still talk to services during their destruction hooks.
    _scene.Clear();
    Routine::Reset();
    Scene::SetActive(_previousScene);
    CurrentSlot() = _previous;
}

Engine* Engine::Current() {
    return CurrentSlot();
}

Registration Engine::AddHook(FramePhase phase, std::function<void()> hook) {
    int id = _nextHookId++;
    _hooks.push_back({id, phase, std::make_shared<std::function<void()>>(std::move(hook))});
    return Registration(_registrar, id);
}

void Engine::RemoveHook(int id) {
    std::erase_if(_hooks, [id](const Hook& h) { return h.id == id; });
}

bool Engine::HasHook(int id) const {
    return std::any_of(_hooks.begin(), _hooks.end(), [id](const Hook& h) { return h.id == id; });
}

void Engine::RunHooks(FramePhase phase) {
    // The snapshot shares the callables: steady frames allocate nothing, and a hook removed during
    // the walk stays alive until the walk is over.
    _snapshot.clear();
    for (auto& h : _hooks)
        if (h.phase == phase) _snapshot.push_back(h.fn);
    for (std::size_t i = 0; i < _snapshot.size(); ++i) {
        Log::Guarded("[Engine] a frame hook", [&] {
            Scene::MarkChanged();
            (*_snapshot[i])();
        });
    }
    _snapshot.clear();
}

void Engine::Frame(std::optional<double> delta) {
    double now = _clock->Now();
    double dt = delta ? *delta : now - _lastFrameTime;
    // A given delta moves a VirtualClock forward by that amount; with another clock, dt is the
    // given value but now is still read from the clock.
    if (delta) {
        if (auto* v = dynamic_cast<VirtualClock*>(_clock.get())) v->Advance(*delta);
        now = _clock->Now();
    }
    _lastFrameTime = now;
    Time::BeginFrame(dt, now);

    RunHooks(FramePhase::Input);
    _scene.RunUpdate();
    RunHooks(FramePhase::Update);
    Routine::RunFrame();

    _fixedAccumulator += Time::deltaTime();
    int steps = 0;
    const double fixed = Time::fixedDeltaTime();
    // The tolerance lets a step run when rounding leaves the accumulator a hair below fixed. With
    // fixed at 0.02 and a limit of 8, an accumulator of 0.5 runs eight steps, keeps 0.34 and is
    // then cut to 0.02.
    while (_fixedAccumulator + 1e-9 >= fixed && steps < _settings.maxFixedStepsPerFrame) {
        _fixedAccumulator -= fixed;
        ++steps;
        Time::BeginFixedStep();
        _scene.RunFixedUpdate();
        RunHooks(FramePhase::FixedStep);
        Time::EndFixedStep();
    }
    // A long stall drops the steps it cannot catch up on instead of spiralling.
    if (steps == _settings.maxFixedStepsPerFrame) _fixedAccumulator = std::min(_fixedAccumulator, fixed);

    _scene.RunLateUpdate();
    RunHooks(FramePhase::LateUpdate);
    _scene.RunEndOfFrame();
    RunHooks(FramePhase::EndOfFrame);
    RunHooks(FramePhase::Draw);
}

void Engine::Advance(double seconds) {
    double step = virtualFrameStep();
    while (seconds > 1e-9) {
        double dt = std::min(step, seconds);
        Frame(dt);
        seconds -= dt;
    }
}

void Engine::Run(int maxFrames) {
    int frames = 0;
    bool virtualTime = dynamic_cast<VirtualClock*>(_clock.get()) != nullptr;
    while (!Application::quitRequested() && (maxFrames <= 0 || frames < maxFrames)) {
        double frameStart = _clock->Now();
        if (virtualTime) {
            Frame(virtualFrameStep());
        } else {
            Frame();
        }
        ++frames;
        if (!virtualTime && _settings.targetFrameRate > 0)
            _clock->SleepUntil(frameStart + 1.0 / _settings.targetFrameRate);
    }
    RunHooks(FramePhase::Quit);
}

}  // namespace engine
