/*
 * Builds a chain of pooled steps and runs it as one routine on a host. The builder calls append
 * streams, Execute starts FinalSequence over them, and MoveNext hands waits to the engine or runs
 * actions in place. State gates the moves: Execute acts on Idle, Stop on Running, and OnRecycle
 * brings the task back to Idle. A task can finish, recycle and be taken again inside one call, so
 * _use is compared around such calls to tell whether the same run goes on.
 */
#include "framework/loop/StepTask.h"

#include "engine/Node.h"
#include "framework/loop/StepTaskExecutor.h"
#include "framework/loop/StepTaskStream.h"
#include "framework/pool/ObjectPool.h"

namespace quorin {

StepTask::StepTask() = default;
// Routines are reset before pools are freed, so no routine still points at this task.
StepTask::~StepTask() = default;

StepTask* StepTask::Pop() {
    StepTaskExecutor::instance();
    return ObjectPool<StepTask>::instance().Init().Pop();
}

StepTask* StepTask::SetHost(engine::Component* host) {
    _host = host;
    return this;
}

StepTask* StepTask::SetAutoRecycle(bool autoRecycle) {
    isAutoRecycle = autoRecycle;
    return this;
}

StepTaskStream* StepTask::AddStream() {
    StepTaskStream* stream = ObjectPool<>::Pop<StepTaskStream>();
    _streams.push_back(stream);
    return stream;
}

StepTask* StepTask::Delay(engine::StepSequence& enumerator) {
    AddStream()->Set(enumerator);
    return this;
}

StepTask* StepTask::Delay(std::unique_ptr<engine::StepSequence> enumerator) {
    AddStream()->Set(std::move(enumerator));
    return this;
}

StepTask* StepTask::Delay(engine::WaitObject& yieldInstruction) {
    AddStream()->Set(yieldInstruction);
    return this;
}

StepTask* StepTask::Delay(std::unique_ptr<engine::WaitObject> yieldInstruction) {
    AddStream()->Set(std::move(yieldInstruction));
    return this;
}

StepTask* StepTask::Delay(float delay) {
    // Zero, negative and NaN delays all fall to the one-frame step.
    if (delay > 0) {
        AddStream()->SetSeconds(delay);
    } else {
        AddStream()->SetOneFrame();
    }
    return this;
}

StepTask* StepTask::Do(std::function<void()> action) {
    AddStream()->Set(std::move(action));
    return this;
}

StepTask* StepTask::Execute() {
    // A finished or cancelled task must be recycled to Idle before it can start again.
    if (_state != State::Idle) return this;
    engine::Component* host = _host.get();
    if (!host || host->isDestroying()) {
        host = StepTaskExecutor::instance();
        _host = host;
    }
    _state = State::Running;
    _sequence.Restart();
    // Remembered because Start may end this use; storing the handle then would leave a pooled or
    // reused task pointing at a routine that is not its own.
    const std::uint64_t use = _use;
    engine::RoutineHandle handle = engine::Routine::Start(host, _sequence);
    // The steps may already have finished and recycled the task inside Start.
    if (_use == use && _state == State::Running) _routine = handle;
    return this;
}

void StepTask::Stop() {
    if (_state != State::Running) return;
    StopRoutine();
    // No longer Running, so OnRecycle does not stop the routine a second time.
    _state = State::Cancel;
    if (isAutoRecycle) ReturnToPool();
}

bool StepTask::ShouldRecycle() const {
    engine::Component* host = _host.get();
    return !host || !host->node() || !host->node()->activeInHierarchy();
}

void StepTask::StopRoutine() {
    engine::Routine::Stop(_routine);
    _routine = {};
}

void StepTask::OnRecycle() {
    if (!_onRecycle.empty()) {
        std::vector<std::function<void()>> callbacks;
        // Swapped out so that a callback registering another one cannot disturb the loop; the new
        // one waits for the next recycle.
        callbacks.swap(_onRecycle);
        for (auto& callback : callbacks)
            if (callback) callback();
    }
    if (_state == State::Running && _host) StopRoutine();
    _host.reset();
    _routine = {};
    for (StepTaskStream* stream : _streams)
        stream->ReturnToPool();
    _streams.clear();
    isAutoRecycle = true;
    _state = State::Idle;
    // Marks the end of this use: a wait begun at 4 sees 5 here, and keepWaiting returns false.
    ++_use;
}

void StepTask::ReturnToPool() {
    if (pool) pool->Push(this);
}

void StepTask::Dispose() {
    _onRecycle.clear();
    if (_state == State::Running && _host) StopRoutine();
    _host.reset();
    _routine = {};
    for (StepTaskStream* stream : _streams)
        stream->Dispose();
    _streams.clear();
}

void StepTask::Begin() {
    _awaitUse = _use;
}

bool StepTask::keepWaiting() {
    // Back in the pool since the wait began: it finished or was stopped.
    if (_use != _awaitUse) return false;
    switch (_state) {
        case State::Idle:
            Execute();
            // The steps may all complete inside Execute, and then there is nothing to wait for.
            return _use == _awaitUse && _state == State::Running;
        case State::Running:
            return true;
        case State::Cancel:
            // A cancelled task that does not auto-recycle may still be out of its pool, so the
            // waiter returns it.
            if (!isRecycled) ReturnToPool();
            return false;
        case State::Finish:
            return false;
    }
    return false;
}

bool StepTask::FinalSequence::MoveNext(engine::Yield& out) {
    StepTask& task = _task;
    // The count is read at every step: steps appended while running run too.
    while (_index < task._streams.size()) {
        // The index moves on before a wait is handed out, so the next call continues with the
        // following step.
        StepTaskStream* stream = task._streams[_index++];
        if (stream->enumerator) {
            out = engine::Yield::Nested(*stream->enumerator);
            return true;
        }
        if (stream->yieldInstruction) {
            out = engine::Yield::Wait(*stream->yieldInstruction);
            return true;
        }
        if (stream->action) {
            // Taken out first: the action may stop and recycle its own task, which clears the streams.
            std::function<void()> action = std::move(stream->action);
            stream->action = nullptr;
            const std::uint64_t use = task._use;
            action();
            // After a recycle or a stop the streams may be gone or belong to another use, so
            // neither they nor the state are touched.
            if (task._use != use || task._state != State::Running) return false;
        }
    }
    // Set before recycling: with Running, OnRecycle would stop the routine this call runs in.
    task._state = State::Finish;
    if (task.isAutoRecycle) task.ReturnToPool();
    return false;
}

StepTask* StepTaskExtension::Delay(engine::Component* host, engine::StepSequence& enumerator) {
    return StepTask::Pop()->SetHost(host)->Delay(enumerator);
}

StepTask* StepTaskExtension::Delay(engine::Component* host, engine::WaitObject& yieldInstruction) {
    return StepTask::Pop()->SetHost(host)->Delay(yieldInstruction);
}

StepTask* StepTaskExtension::Delay(engine::Component* host, float seconds) {
    return StepTask::Pop()->SetHost(host)->Delay(seconds);
}

StepTask* StepTaskExtension::CreatStepTask(engine::Component* host) {
    return StepTask::Pop()->SetHost(host);
}

}  // namespace quorin
