#include "platform/FrameHook.h"

#include "engine/Engine.h"
#include "engine/Time.h"

namespace platform {

FrameHook::~FrameHook() {
    if (_tick) *_tick = nullptr;
    _hook.Remove();
}

void FrameHook::Attach(engine::Engine& engine, std::function<void(double now)> tick) {
    if (_engine) return;
    _engine = &engine;
    _tick = std::make_shared<std::function<void(double)>>(std::move(tick));
    std::weak_ptr<std::function<void(double)>> weak = _tick;
    _hook = engine.AddHook(engine::FramePhase::Update, [weak] {
        if (auto t = weak.lock(); t && *t) (*t)(engine::Time::unscaledTimeAsDouble());
    });
}

}  // namespace platform
