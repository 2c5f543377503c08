#pragma once
// A pooled, chainable sequence of steps run as a routine on a host component:
//   StepTask::Pop()->Delay(0.5f)->Do(f)->Execute();
// Steps wait for a nested sequence, a wait object or seconds of scaled game time, or run an
// action. Without a host the task runs on StepTaskExecutor. By default the task returns to its
// pool when its last step is done or when it is stopped. A task is also a wait object for
// another routine: it starts itself when idle and stops the wait once it has finished.

#include <functional>
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "framework/pool/IRecycleable.h"

namespace quorin {

class StepTaskStream;

class StepTask final : public IRecycleable, public engine::WaitObject {
public:
    enum class State { Idle = 0, Running = 1, Cancel = 2, Finish = 3 };

    StepTask();
    ~StepTask() override;
    StepTask(const StepTask&) = delete;
    StepTask& operator=(const StepTask&) = delete;

    // An idle task without host and steps (its first use creates StepTaskExecutor).
    static StepTask* Pop();

    engine::Component* GetHost() const { return _host.get(); }
    StepTask* SetHost(engine::Component* host);
    engine::RoutineHandle GetRoutine() const { return _routine; }
    StepTask* SetAutoRecycle(bool autoRecycle);
    State state() const { return _state; }

    // Steps, appended in order; each returns this task.
    StepTask* Delay(engine::StepSequence& enumerator);
    StepTask* Delay(std::unique_ptr<engine::StepSequence> enumerator);
    StepTask* Delay(engine::WaitObject& yieldInstruction);
    StepTask* Delay(std::unique_ptr<engine::WaitObject> yieldInstruction);
    // delay > 0: seconds of scaled game time; otherwise exactly one frame.
    StepTask* Delay(float delay);
    StepTask* Do(std::function<void()> action);
    int stepCount() const { return static_cast<int>(_streams.size()); }

    // Starts an idle task on its host (StepTaskExecutor when it has none); others ignore it.
    StepTask* Execute();
    // Only for a running task: stops its routine, sets Cancel, recycles when auto-recycling.
    void Stop();
    // True when the host is gone or its node is not active in the scene.
    bool ShouldRecycle() const;

    bool isAutoRecycle = true;

    void OnFirstShow() override {}
    void OnShow() override {}
    void OnRecycle() override;
    void OnRecycle(std::function<void()> callback) override { _onRecycle.push_back(std::move(callback)); }
    void ReturnToPool() override;
    // Drops callbacks unrun, stops the routine, disposes the steps without returning them.
    void Dispose();
    void Destroy() override { Dispose(); }

    // As a wait object.
    void Begin() override;
    bool keepWaiting() override;

private:
    class FinalSequence final : public engine::StepSequence {
    public:
        explicit FinalSequence(StepTask& task) : _task(task) {}
        void Restart() { _index = 0; }
        bool MoveNext(engine::Yield& out) override;

    private:
        StepTask& _task;
        std::size_t _index = 0;
    };
    StepTaskStream* AddStream();
    void StopRoutine();

    engine::Ref<engine::Component> _host;
    engine::RoutineHandle _routine;
    std::vector<StepTaskStream*> _streams;
    State _state = State::Idle;
    std::vector<std::function<void()>> _onRecycle;
    FinalSequence _sequence{*this};
    std::uint64_t _use = 0;       // counts returns to the pool
    std::uint64_t _awaitUse = 0;  // _use when a routine began waiting on this task
};

// Step tasks on a host component; none of them starts the task.
class StepTaskExtension {
public:
    static StepTask* Delay(engine::Component* host, engine::StepSequence& enumerator);
    static StepTask* Delay(engine::Component* host, engine::WaitObject& yieldInstruction);
    static StepTask* Delay(engine::Component* host, float seconds);
    static StepTask* CreatStepTask(engine::Component* host);
};

}  // namespace quorin
