#include "framework/loop/Timer.h"

#include <exception>
#include <stdexcept>

#include "core/Log.h"
#include "framework/loop/TimerExecutor.h"
#include "framework/pool/ObjectPool.h"

namespace quorin {
namespace {

// Runs a stored callback from a local copy of its slot, so a callback that stops (and so resets)
// its own timer does not destroy itself while it runs. The callback goes back into its slot
// unless the timer was recycled meanwhile or the slot was given a new callback.
template <class Fn>
class Borrowed {
public:
    Borrowed(Fn& slot, const bool& isRecycled) : _slot(slot), _isRecycled(isRecycled), fn(std::move(slot)) {
        _slot = nullptr;
    }
    ~Borrowed() {
        if (!_isRecycled && !_slot) _slot = std::move(fn);
    }
    Borrowed(const Borrowed&) = delete;
    Borrowed& operator=(const Borrowed&) = delete;

private:
    Fn& _slot;
    const bool& _isRecycled;

public:
    Fn fn;  // cleared by the caller when the callback is used up
};

}  // namespace

Timer* Timer::Pop() {
    return ObjectPool<Timer>::instance().Init().Pop();
}

Timer* Timer::SetKey(std::string_view key) {
    _key.assign(key);
    return this;
}

Timer* Timer::Delay(float firstDelay) {
    _delayFunc = nullptr;
    _delay = firstDelay;
    return this;
}

Timer* Timer::Delay(Predicate predicate) {
    _delay = 0;
    _delayFunc = std::move(predicate);
    return this;
}

Timer* Timer::Loop(int loopTimes, float loopInterval) {
    _loopTimes = loopTimes;
    _loopInterval = loopInterval;
    return this;
}

Timer* Timer::AutoRecycle(bool isAutoRecycle) {
    _isAutoRecycle = isAutoRecycle;
    return this;
}

Timer* Timer::Action(Callback loopAction) {
    _onLoop = std::move(loopAction);
    return this;
}

Timer* Timer::LoopAction(Callback loopAction) {
    return Action(std::move(loopAction));
}

Timer* Timer::StartAction(Callback startAction) {
    _onStart = std::move(startAction);
    return this;
}

Timer* Timer::CompletionAction(Callback completeAction) {
    _onComplete = std::move(completeAction);
    return this;
}

Timer* Timer::Init(Callback loopAction, float delay, float loopInterval, int loopTimes,
                   Callback completeAction, Callback startAction) {
    return Init(std::string(), std::move(loopAction), delay, loopInterval, loopTimes,
                std::move(completeAction), std::move(startAction));
}

Timer* Timer::Init(std::string key, Callback loopAction, float delay, float loopInterval, int loopTimes,
                   Callback completeAction, Callback startAction) {
    _key = std::move(key);
    _onLoop = std::move(loopAction);
    _delay = delay;
    _loopInterval = loopInterval;
    _loopTimes = loopTimes;
    _onStart = std::move(startAction);
    _onComplete = std::move(completeAction);
    return this;
}

Timer* Timer::Execute() {
    TimerExecutor* executor = TimerExecutor::instance();
    if (!executor) throw std::logic_error("[Timer] no scene to run the timer executor in");
    executor->Execute(this);
    return this;
}

Timer* Timer::PauseOrResume(bool isPause) {
    _isPause = isPause;
    return this;
}

void Timer::Stop() {
    if (isRecycled) return;
    if (TimerExecutor* executor = TimerExecutor::existing()) executor->Remove(this);
    if (pool) pool->Push(this);
    Reset();
}

void Timer::PauseOrResumeAll(bool isPause) {
    if (TimerExecutor* executor = TimerExecutor::instance()) executor->PauseOrResumeAll(isPause);
}

void Timer::PauseOrResume(std::string_view key, bool isPause) {
    if (Timer* timer = GetTimer(key)) timer->PauseOrResume(isPause);
}

void Timer::Stop(std::string_view key) {
    if (Timer* timer = GetTimer(key)) timer->Stop();
}

Timer* Timer::GetTimer(std::string_view key) {
    if (key.empty()) return nullptr;
    TimerExecutor* executor = TimerExecutor::existing();
    return executor ? executor->GetTimer(key) : nullptr;
}

void Timer::OnUpdate(float deltaTime) {
    if (_isPause) return;
    // Once it has fired, every tick ages the timer, also the catch-up ticks after a long frame whose
    // delay is already due: so the firings get back to the schedule instead of settling late.
    if (_delay > 0 || _hasFired) {
        _delay -= deltaTime;
        if (_delay > 0) return;
    }
    if (_delayFunc) {
        Borrowed<Predicate> ready(_delayFunc, isRecycled);
        if (!ready.fn()) return;
        ready.fn = nullptr;
        if (isRecycled) return;  // stopped by its own predicate
    }
    _hasFired = true;
    if (_onStart) {
        Callback start = std::move(_onStart);
        _onStart = nullptr;
        start();
    }
    if (_onLoop) {
        {
            Borrowed<Callback> loop(_onLoop, isRecycled);
            try {
                loop.fn();
            } catch (const std::exception& e) {
                engine::Log::Exception(std::string("[Timer][LoopAction][") + _key + "], " + e.what());
            } catch (...) {
                engine::Log::Exception("[Timer][LoopAction][" + _key + "], unknown failure");
            }
        }
        if (isRecycled) return;  // stopped by its own loop action: nothing more to do
    }
    if (_loopTimes < 0) {
        _delay += _loopInterval;
        return;
    }
    if (_loopTimes <= 1) {
        Complete();
        return;
    }
    --_loopTimes;
    _delay += _loopInterval;
}

void Timer::Complete() {
    if (TimerExecutor* executor = TimerExecutor::existing()) executor->Remove(this);
    if (_isAutoRecycle && pool) pool->Push(this);
    if (_onComplete) {
        Callback complete = std::move(_onComplete);
        _onComplete = nullptr;
        complete();
    }
    if (isRecycled) Reset();
}

void Timer::Reset() {
    _key.clear();
    _delay = 0;
    _delayFunc = nullptr;
    _loopInterval = 0;
    _loopTimes = 0;
    _isPause = false;
    _hasFired = false;
    _onStart = nullptr;
    _onLoop = nullptr;
    _onComplete = nullptr;
    _isAutoRecycle = true;
}

}  // namespace quorin
