#include "engine/Routine.h"

#include <exception>
#include <string>
#include <vector>

#include "core/Log.h"
#include "engine/Component.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Time.h"

namespace engine {

// The end time is set when the wait is yielded, not when it is constructed, so one object can be
// yielded again: 2 seconds begun at time 10 ends at 12.
void WaitForSeconds::Begin() {
    _end = Time::timeAsDouble() + _seconds;
}

bool WaitForSeconds::keepWaiting() {
    return Time::timeAsDouble() < _end;
}

namespace {

// A reusable slot. The sequences in stack and the wait are borrowed pointers, so their owners must
// keep them alive while the routine uses them; only owned is deleted here. hostRaw is compared by
// address and not dereferenced, which still works once host tests false.
struct Entry {
    std::int64_t id = 0;  // 0: free slot
    Ref<Component> host;
    const Component* hostRaw = nullptr;
    std::unique_ptr<StepSequence> owned;
    std::vector<StepSequence*> stack;  // innermost last; keeps its capacity across uses
    WaitObject* wait = nullptr;
    bool advancing = false;
};

// Entries are held by pointer, so an Entry& in Advance stays valid when a step starts another
// routine and the vector grows.
struct Runner {
    std::vector<std::unique_ptr<Entry>> entries;
    std::int64_t nextId = 1;
    int running = 0;
};

Runner& GetRunner() {
    static Runner runner;
    return runner;
}

bool HostAlive(const Entry& e) {
    Component* host = e.host.get();
    return host && !host->isDestroying() && host->node() && host->node()->activeInHierarchy();
}

// Does nothing on a free slot, so the running count drops once per routine.
void Free(Entry& e) {
    if (e.id == 0) return;
    e.id = 0;
    e.host.reset();
    e.hostRaw = nullptr;
    e.stack.clear();
    e.wait = nullptr;
    --GetRunner().running;
    // A sequence that stops its own routine is still running: Advance drops it afterwards.
    if (!e.advancing) e.owned.reset();
}

// Runs the routine until it suspends or ends. The entry may be stopped by the steps it runs.
void Advance(Entry& e) {
    // Free sets the id to 0, so a different id after a call means the routine was stopped from
    // inside it. The slot cannot have been reused by then, because StartEntry skips slots that are
    // advancing.
    const std::int64_t id = e.id;
    e.advancing = true;
    while (e.id == id) {
        if (e.wait) {
            bool waiting = true;
            try {
                waiting = e.wait->keepWaiting();
            } catch (const std::exception& ex) {
                Log::Exception(std::string("[Routine] ") + ex.what());
                Free(e);
                break;
            }
            if (e.id != id) break;
            if (waiting) break;
            // A finished wait falls through to the next step in the same pass.
            e.wait = nullptr;
        }
        if (e.stack.empty()) {
            Free(e);
            break;
        }
        StepSequence* top = e.stack.back();
        Yield y;
        bool more = false;
        try {
            more = top->MoveNext(y);
        } catch (const std::exception& ex) {
            Log::Exception(std::string("[Routine] ") + ex.what());
            if (e.id == id) Free(e);
            break;
        }
        if (e.id != id) break;
        if (!more) {
            e.stack.pop_back();
            if (e.stack.empty()) {
                Free(e);
                break;
            }
            continue;  // the outer sequence resumes in the same frame
        }
        if (y.kind == Yield::Kind::Nested && y.nested) {
            e.stack.push_back(y.nested);
            continue;  // a nested sequence starts at once
        }
        if (y.kind == Yield::Kind::Wait && y.wait) {
            e.wait = y.wait;
            e.wait->Begin();
        }
        // Reached with or without a wait; without one, the next pass goes straight to the next
        // step.
        break;
    }
    e.advancing = false;
    // Drops the owned sequence that Free had to leave, now that none of its code is on the call
    // stack.
    if (e.id != id) e.owned.reset();
}

RoutineHandle StartEntry(Component* host, StepSequence* sequence, std::unique_ptr<StepSequence> owned) {
    if (!host || host->isDestroying() || !host->node() || !host->node()->activeInHierarchy()) {
        Log::Error("[Routine] cannot start a routine on an absent or inactive host");
        return {};
    }
    Runner& r = GetRunner();
    Entry* e = nullptr;
    for (auto& slot : r.entries)
        if (slot->id == 0 && !slot->advancing) {
            e = slot.get();
            break;
        }
    if (!e) {
        r.entries.push_back(std::make_unique<Entry>());
        e = r.entries.back().get();
    }
    e->id = r.nextId++;
    e->host = host;
    e->hostRaw = host;
    e->owned = std::move(owned);
    e->stack.push_back(sequence);
    ++r.running;
    // Copied before advancing, because the first run may end the routine and clear the slot's id.
    // The caller then holds a handle for which IsRunning is false.
    RoutineHandle handle{e->id};
    Advance(*e);
    return handle;
}

}  // namespace

// The sequence is borrowed and must outlive the routine.
RoutineHandle Routine::Start(Component* host, StepSequence& sequence) {
    return StartEntry(host, &sequence, nullptr);
}

RoutineHandle Routine::Start(Component* host, std::unique_ptr<StepSequence> sequence) {
    if (!sequence) return {};
    StepSequence* raw = sequence.get();
    return StartEntry(host, raw, std::move(sequence));
}

void Routine::Stop(RoutineHandle handle) {
    // Without this check a handle with id 0 would match a free slot.
    if (!handle) return;
    for (auto& e : GetRunner().entries)
        if (e->id == handle.id) {
            Free(*e);
            return;
        }
}

void Routine::StopAll(const Component* host) {
    if (!host) return;
    for (std::size_t i = 0; i < GetRunner().entries.size(); ++i) {
        Entry& e = *GetRunner().entries[i];
        if (e.id != 0 && e.hostRaw == host) Free(e);
    }
}

bool Routine::IsRunning(RoutineHandle handle) {
    if (!handle) return false;
    for (auto& e : GetRunner().entries)
        if (e->id == handle.id) return true;
    return false;
}

int Routine::runningCount() {
    return GetRunner().running;
}

void Routine::RunFrame() {
    Runner& r = GetRunner();
    // Routines started during this pass already ran their first step; they wait for the next frame.
    const std::int64_t lastId = r.nextId - 1;
    for (std::size_t i = 0; i < r.entries.size(); ++i) {
        Entry& e = *r.entries[i];
        if (e.id == 0 || e.id > lastId || e.advancing) continue;
        if (!HostAlive(e)) {
            Free(e);
            continue;
        }
        Scene::MarkChanged();
        Advance(e);
    }
}

void Routine::Reset() {
    Runner& r = GetRunner();
    // Moved out first, so the runner is already empty when the sequences are destroyed on return.
    // nextId is kept, so handles from before the reset do not match later routines.
    auto entries = std::move(r.entries);
    r.entries.clear();
    r.running = 0;
    // Owned sequences are dropped without being advanced.
}

}  // namespace engine
