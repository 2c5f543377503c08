#include "framework/loop/TimerExecutor.h"

#include <algorithm>
#include <exception>

#include "core/Log.h"
#include "engine/Time.h"
#include "framework/loop/AppLoopEvent.h"
#include "framework/loop/Timer.h"

namespace quorin {

void TimerExecutor::Execute(Timer* timer) {
    if (!timer) return;
    const std::string& key = timer->key();
    if (key.empty()) {
        if (std::find(_timers.begin(), _timers.end(), timer) == _timers.end()) _timers.push_back(timer);
        return;
    }
    for (std::size_t i = 0; i < _keyed.size(); ++i) {
        if (_keyed[i].key != std::string_view(key)) continue;
        Timer* old = _keyed[i].timer;
        if (old == timer) return;
        _keyed.erase(_keyed.begin() + static_cast<std::ptrdiff_t>(i));
        old->Stop();
        break;
    }
    _keyed.push_back({engine::PoolString(key), timer});
}

void TimerExecutor::Remove(Timer* timer) {
    if (!timer) return;
    if (timer->key().empty()) {
        auto it = std::find(_timers.begin(), _timers.end(), timer);
        if (it != _timers.end()) _timers.erase(it);
        return;
    }
    // Only this timer's own entry: stopping a finished timer must not unregister a newer timer
    // that took over its key.
    auto it = std::find_if(_keyed.begin(), _keyed.end(), [&](const Keyed& k) {
        return k.timer == timer && k.key == std::string_view(timer->key());
    });
    if (it != _keyed.end()) _keyed.erase(it);
}

Timer* TimerExecutor::GetTimer(std::string_view key) const {
    if (key.empty()) return nullptr;
    for (const Keyed& k : _keyed)
        if (k.key == key) return k.timer;
    return nullptr;
}

bool TimerExecutor::IsRunning(const Timer* timer) const {
    if (std::find(_timers.begin(), _timers.end(), timer) != _timers.end()) return true;
    for (const Keyed& k : _keyed)
        if (k.timer == timer) return true;
    return false;
}

void TimerExecutor::Tick(float deltaTime) {
    if (_isAllPause) return;
    const float dt = deltaTime * Timer::timeScale;
    // One snapshot of both lists, unkeyed first: a keyed timer started by an unkeyed timer's
    // action must wait for the next frame like any other timer started during the tick.
    _tempTimers.clear();
    _tempTimers.insert(_tempTimers.end(), _timers.begin(), _timers.end());
    for (const Keyed& k : _keyed)
        _tempTimers.push_back(k.timer);
    for (std::size_t i = 0; i < _tempTimers.size(); ++i) {
        Timer* timer = _tempTimers[i];
        // A timer stopped earlier in this pass is skipped: reset, it would do nothing visible.
        if (!IsRunning(timer)) continue;
        try {
            timer->OnUpdate(dt);
        } catch (const std::exception& e) {
            engine::Log::Error("[Timer][ExecutorError][" + timer->key() + "], " + e.what());
            if (timer->isRecycled)
                timer->Reset();  // a failing completion must not leave it dirty in the pool
        } catch (...) {
            engine::Log::Error("[Timer][ExecutorError][" + timer->key() + "], unknown failure");
            if (timer->isRecycled) timer->Reset();
        }
    }
    _tempTimers.clear();
}

void TimerExecutor::Update() {
    // With a hub the timers tick in its frame order, before the main-thread queue drains.
    if (AppLoopEvent::IsDrivingFrame()) return;
    Tick(engine::Time::deltaTime());
}

void TimerExecutor::OnDestroy() {
    NodeSingleton<TimerExecutor>::OnDestroy();
}

}  // namespace quorin
