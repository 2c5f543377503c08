#pragma once
// The frame loop. One frame: input -> Update -> fixed steps (FixedUpdate, physics) -> LateUpdate
// and tweens -> end-of-frame destruction -> draw. Engine services (input, physics, tweens, audio,
// HTTP, rendering) plug in as hooks of a phase; the engine itself knows none of them.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/Registration.h"
#include "engine/Clock.h"
#include "engine/Scene.h"

namespace engine {

enum class FramePhase {
    Input,       // pointer and window events
    Update,      // after components' Update (HTTP completions, audio bookkeeping)
    FixedStep,   // after components' FixedUpdate, once per fixed step (physics)
    LateUpdate,  // after components' LateUpdate (tweens)
    EndOfFrame,  // after destruction
    Draw,        // rendering
    Quit,        // once, when the loop stops because of a quit request
};

struct EngineSettings {
    bool headless = false;
    int targetFrameRate = 60;  // <= 0: unpaced
    int maxFixedStepsPerFrame = 8;
};

class Engine {
public:
    // clock: nullptr for the wall clock. The engine makes its scene the active scene.
    explicit Engine(EngineSettings settings = {}, std::unique_ptr<Clock> clock = nullptr);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* Current();

    Scene& scene() { return _scene; }
    const EngineSettings& settings() const { return _settings; }
    bool headless() const { return _settings.headless; }
    int targetFrameRate() const { return _settings.targetFrameRate; }
    void SetTargetFrameRate(int fps) { _settings.targetFrameRate = fps; }
    // Seconds of one frame on the virtual clock: 1/targetFrameRate, or 1/60 when unpaced.
    double virtualFrameStep() const {
        return _settings.targetFrameRate > 0 ? 1.0 / _settings.targetFrameRate : 1.0 / 60;
    }

    // Hooks run in the order added within their phase, each under its own guard (one that throws
    // is logged and the others still run). The hook lasts until the handle ends it (or is
    // released, then as long as the engine); a handle kept past the engine does nothing.
    Registration AddHook(FramePhase phase, std::function<void()> hook);

    // One frame of the given length (virtual time), or of the clock's elapsed time when absent.
    void Frame(std::optional<double> delta = std::nullopt);
    // Frames of 1/targetFrameRate until `seconds` of unscaled time have passed (virtual time).
    void Advance(double seconds);
    // Runs until Application::Quit() or maxFrames (> 0), pacing to the target frame rate.
    void Run(int maxFrames = 0);

private:
    void RunHooks(FramePhase phase);
    void RemoveHook(int id);
    bool HasHook(int id) const;

    struct Hook {
        int id;
        FramePhase phase;
        std::shared_ptr<std::function<void()>>
            fn;  // shared so the per-frame snapshot never copies a callable
    };
    EngineSettings _settings;
    std::unique_ptr<Clock> _clock;
    Scene _scene;
    std::vector<Hook> _hooks;
    std::vector<std::shared_ptr<std::function<void()>>> _snapshot;  // reused: hooks may add or remove hooks
    int _nextHookId = 1;
    // Hook handles end their hook through it; it goes with the engine.
    std::shared_ptr<Registrar> _registrar = std::make_shared<FunctionRegistrar>(
        [this](int id) { RemoveHook(id); }, [this](int id) { return HasHook(id); });
    double _lastFrameTime = 0;
    double _fixedAccumulator = 0;
    Engine* _previous = nullptr;
    Scene* _previousScene = nullptr;
};

}  // namespace engine
