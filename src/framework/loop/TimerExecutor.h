#pragma once
// The persistent scene singleton that ticks every running timer once per frame: from the app-loop
// hub, first in the framework's frame order, when a hub runs; else from its own Update.

#include <string>
#include <string_view>
#include <vector>

#include "engine/BlockPool.h"
#include "engine/ComponentRegistry.h"
#include "framework/pool/NodeSingleton.h"

namespace quorin {

class Timer;

class TimerExecutor final : public NodeSingleton<TimerExecutor> {
    TORQLY_COMPONENT(TimerExecutor)
public:
    bool isDontDestroy() const override { return true; }

    // A keyed timer stops (without completion) a running timer with the same key and takes its
    // place; an unkeyed one joins the list. Either way its first tick is in the next pass.
    void Execute(Timer* timer);
    void Remove(Timer* timer);
    Timer* GetTimer(std::string_view key) const;
    void PauseOrResumeAll(bool isPause) { _isAllPause = isPause; }
    bool isAllPause() const { return _isAllPause; }
    int runningCount() const { return static_cast<int>(_timers.size() + _keyed.size()); }

    // One pass of dt timer seconds over every running timer.
    void Tick(float deltaTime);
    void Update() override;
    void OnDestroy() override;

private:
    struct Keyed {
        engine::PoolString key;  // from the BlockPool: a timer keyed again reuses a finished one's
        Timer* timer;
    };
    bool IsRunning(const Timer* timer) const;

    std::vector<Timer*> _timers;      // unkeyed, in start order
    std::vector<Keyed> _keyed;        // keyed, in start order
    std::vector<Timer*> _tempTimers;  // the snapshot being ticked
    bool _isAllPause = false;
};

}  // namespace quorin
