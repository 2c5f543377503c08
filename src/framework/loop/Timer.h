#pragma once
// Pooled delayed and repeated work, driven by TimerExecutor once per frame:
//   Timer::Pop()->Delay(1)->Loop(3, 0.5f)->Action(f)->CompletionAction(g)->Execute();
// A timer fires its loop action at most once per frame; the overshoot of a frame stays in the
// delay and every later tick still subtracts its time, so after a long frame the late firings
// follow one per frame until the schedule is met again. A keyed timer replaces a running timer with the same
// key. Time is the engine's scaled frame delta times Timer::timeScale.

#include <functional>
#include <string>
#include <string_view>

#include "framework/pool/ObjectRecycleItem.h"

namespace quorin {

class Timer final : public ObjectRecycleItem {
public:
    using Callback = std::function<void()>;
    using Predicate = std::function<bool()>;

    // Multiplies every frame delta of every timer; 1 at start.
    static inline float timeScale = 1;

    // A timer from the pool, in its default state.
    static Timer* Pop();

    const std::string& key() const { return _key; }

    // --- builder (each returns this timer) ---
    // Copied into the timer's own key buffer, which a pooled timer keeps between uses.
    Timer* SetKey(std::string_view key);
    // Seconds until the first firing; clears the delay predicate.
    Timer* Delay(float firstDelay);
    // Fires once the predicate answers true (asked each frame).
    Timer* Delay(Predicate predicate);
    // loopTimes: negative = for ever, 0 or 1 = once, N >= 2 = N firings; interval in seconds.
    Timer* Loop(int loopTimes, float loopInterval);
    Timer* AutoRecycle(bool isAutoRecycle);
    Timer* Action(Callback loopAction);
    Timer* LoopAction(Callback loopAction);
    Timer* StartAction(Callback startAction);
    Timer* CompletionAction(Callback completeAction);
    Timer* Init(Callback loopAction, float delay, float loopInterval, int loopTimes,
                Callback completeAction = {}, Callback startAction = {});
    Timer* Init(std::string key, Callback loopAction, float delay, float loopInterval, int loopTimes,
                Callback completeAction = {}, Callback startAction = {});
    // Hands the timer to the executor.
    Timer* Execute();
    Timer* PauseOrResume(bool isPause);

    // Removes the timer and returns it to its pool (whatever AutoRecycle says) without its
    // completion action. Nothing for a timer already in its pool.
    void Stop();

    // --- class-wide, by key (unregistered or empty keys do nothing / give nullptr) ---
    static void PauseOrResumeAll(bool isPause);
    static void PauseOrResume(std::string_view key, bool isPause);
    static void Stop(std::string_view key);
    static Timer* GetTimer(std::string_view key);

    // One tick of dt timer seconds (the executor's).
    void OnUpdate(float deltaTime);

    bool isPause() const { return _isPause; }
    float delay() const { return _delay; }
    int loopTimes() const { return _loopTimes; }
    bool isAutoRecycle() const { return _isAutoRecycle; }

    // Every hand-out starts from the default state, also for a timer its owner returned with
    // ReturnToPool() instead of Stop().
    void OnShow() override { Reset(); }

    static void ResetForTests() { timeScale = 1; }

private:
    friend class TimerExecutor;
    void Reset();
    void Complete();

    std::string _key;
    float _delay = 0;         // seconds until the next firing; negative by a frame's overshoot
    Predicate _delayFunc;     // start condition, polled once _delay has run out
    float _loopInterval = 0;  // seconds added after each firing but the last
    int _loopTimes = 0;
    bool _isPause = false;
    bool _hasFired = false;  // from the first firing on, every tick subtracts its frame's time
    Callback _onStart;
    Callback _onLoop;
    Callback _onComplete;
    bool _isAutoRecycle = true;
};

}  // namespace quorin
