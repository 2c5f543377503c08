#pragma once
// Routines: step sequences run by the frame loop on a host component. A sequence advances once per
// frame; a step may wait one frame, run a nested sequence to its end, or wait on a wait object
// (polled once per frame from the next frame on). A routine ends when its sequence ends, when it
// is stopped, or when its host is destroyed or its host's node leaves the active hierarchy.
//
// The runner owns a sequence only when started with a unique_ptr; otherwise the caller keeps the
// sequence (and every nested sequence and wait object it yields) alive while the routine runs.

#include <cstdint>
#include <functional>
#include <memory>

namespace engine {

class Component;
class StepSequence;

// Something a routine waits on. Begin runs when a routine starts waiting on it.
class WaitObject {
public:
    virtual ~WaitObject() = default;
    virtual void Begin() {}
    // True while the waiting routine must stay suspended.
    virtual bool keepWaiting() = 0;
};

// Waits a number of seconds of scaled game time, counted from Begin.
class WaitForSeconds final : public WaitObject {
public:
    explicit WaitForSeconds(float seconds = 0) : _seconds(seconds) {}
    void Set(float seconds) { _seconds = seconds; }
    float seconds() const { return _seconds; }
    void Begin() override;
    bool keepWaiting() override;

private:
    float _seconds;   // seconds of scaled game time
    double _end = 0;  // Time::timeAsDouble() at which the wait is over
};

// Waits until the predicate answers true.
class WaitUntil final : public WaitObject {
public:
    explicit WaitUntil(std::function<bool()> predicate) : _predicate(std::move(predicate)) {}
    bool keepWaiting() override { return !_predicate || !_predicate(); }

private:
    std::function<bool()> _predicate;
};

// What a sequence hands the runner when it suspends.
struct Yield {
    enum class Kind { Frame, Nested, Wait };
    Kind kind = Kind::Frame;
    StepSequence* nested = nullptr;
    WaitObject* wait = nullptr;

    static Yield Frame() { return {}; }
    static Yield Nested(StepSequence& sequence) { return {Kind::Nested, &sequence, nullptr}; }
    static Yield Wait(WaitObject& wait) { return {Kind::Wait, nullptr, &wait}; }
};

// A step sequence: MoveNext runs up to the next suspension and fills `out`; false at the end.
class StepSequence {
public:
    virtual ~StepSequence() = default;
    virtual bool MoveNext(Yield& out) = 0;
};

// A sequence that suspends for exactly one frame, then ends. Reset() makes it reusable.
class WaitOneFrame final : public StepSequence {
public:
    void Reset() { _done = false; }
    bool MoveNext(Yield& out) override {
        if (_done) return false;
        _done = true;
        out = Yield::Frame();
        return true;
    }

private:
    bool _done = false;
};

struct RoutineHandle {
    std::int64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

class Routine {
public:
    // Starts at once: the sequence runs up to its first suspension inside this call. A host that
    // is absent, destroyed or inactive starts nothing (an error line) and gets an empty handle.
    static RoutineHandle Start(Component* host, StepSequence& sequence);
    static RoutineHandle Start(Component* host, std::unique_ptr<StepSequence> sequence);
    // Ends a routine; the sequence is not advanced again. Unknown or ended handles do nothing.
    static void Stop(RoutineHandle handle);
    static void StopAll(const Component* host);
    static bool IsRunning(RoutineHandle handle);
    static int runningCount();

    // Called by the frame loop after the Update phase: advances every routine once.
    static void RunFrame();
    // Forgets every routine without advancing it (engine tear-down, tests).
    static void Reset();
};

}  // namespace engine
