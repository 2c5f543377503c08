#pragma once
// A per-frame call into a desktop service that may die before the engine or after it: the hook
// removes itself with its owner, and a hook that outlives its owner does nothing.

#include <functional>
#include <memory>

#include "core/Registration.h"

namespace engine {
class Engine;
}

namespace platform {

class FrameHook {
public:
    FrameHook() = default;
    ~FrameHook();
    FrameHook(const FrameHook&) = delete;
    FrameHook& operator=(const FrameHook&) = delete;

    // Calls tick(unscaled engine time in seconds) every frame; once only, later calls are ignored.
    void Attach(engine::Engine& engine, std::function<void(double now)> tick);
    bool attached() const { return _engine != nullptr; }

private:
    std::shared_ptr<std::function<void(double)>> _tick;
    engine::Engine* _engine = nullptr;
    engine::Registration _hook;
};

}  // namespace platform
