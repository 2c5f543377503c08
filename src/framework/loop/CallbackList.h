#pragma once
// An ordered list of callbacks that may be changed while it runs: callbacks added during a run wait
// for the next run, removed ones are skipped. Each callback runs under its own guard: one that
// throws is logged under the list's tag and the rest still run. Running allocates nothing.
//
// Add hands out an engine::Registration that removes the callback when it dies; Append adds one
// that stays until Clear (the lists of one dialog showing).

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "core/Registration.h"
#include "engine/BlockPool.h"

namespace quorin {

// Writes the exception line of a callback that failed in the list tagged `tag` (what: its message,
// or nullptr for a throw of something that is no std::exception).
void LogCallbackFailure(std::string_view tag, const char* what);

template <class... Args>
class CallbackList {
public:
    using Callback = std::function<void(Args...)>;

    // tag names the list in failure lines ("AppLoopEvent.onQuit"); it must outlive the list.
    // The list's state comes from the BlockPool: lists of objects built and destroyed again and
    // again (a dialog's) reuse the memory.
    explicit CallbackList(const char* tag = "CallbackList")
        : _core(std::allocate_shared<Core>(engine::BlockPoolAllocator<Core>())) {
        _core->tag = tag;
    }
    CallbackList(const CallbackList&) = delete;
    CallbackList& operator=(const CallbackList&) = delete;

    engine::Registration Add(Callback callback) {
        int id = _core->Push(std::move(callback));
        return engine::Registration(std::weak_ptr<engine::Registrar>(_core), id);
    }
    void Append(Callback callback) { _core->Push(std::move(callback)); }
    void Clear() {
        for (auto& e : _core->entries)
            e->id = 0;
        _core->dirty = true;
        if (_core->running == 0) _core->Compact();
    }
    bool empty() const { return count() == 0; }
    int count() const {
        int n = 0;
        for (auto& e : _core->entries)
            n += e->id != 0;
        return n;
    }
    // Calls fn with each live callback, in order (fn must not change the list).
    template <class Fn>
    void ForEach(Fn&& fn) const {
        for (auto& e : _core->entries)
            if (e->id != 0 && e->fn) fn(e->fn);
    }

    // Runs every callback in the order added, each under its own guard.
    void Invoke(Args... args) {
        // Held for the run: a callback may drop the last owner of the list (an event key removed).
        std::shared_ptr<Core> core = _core;
        std::size_t n = core->entries.size();
        ++core->running;
        struct Guard {
            Core& core;
            ~Guard() {
                if (--core.running == 0) core.Compact();
            }
        } guard{*core};
        for (std::size_t i = 0; i < n && i < core->entries.size(); ++i) {
            // Entries live apart from the vector, so a callback may append while it runs.
            Entry* e = core->entries[i].get();
            if (e->id == 0 || !e->fn) continue;
            try {
                e->fn(args...);
            } catch (const std::exception& failure) {
                LogCallbackFailure(core->tag, failure.what());
            } catch (...) {
                LogCallbackFailure(core->tag, nullptr);
            }
        }
    }

private:
    struct Entry : engine::PoolAllocated {
        int id;
        Callback fn;
    };
    struct Core final : engine::Registrar {
        int Push(Callback callback) {
            int id = nextId++;
            entries.push_back(std::make_unique<Entry>(Entry{{}, id, std::move(callback)}));
            return id;
        }
        // Removing an id that is not there changes nothing.
        void Remove(int id) override {
            if (id == 0) return;
            for (auto& e : entries)
                if (e->id == id) {
                    e->id = 0;
                    dirty = true;
                }
            if (running == 0) Compact();
        }
        bool Contains(int id) const override {
            if (id == 0) return false;
            for (auto& e : entries)
                if (e->id == id) return true;
            return false;
        }
        void Compact() {
            if (!dirty) return;
            std::erase_if(entries, [](const std::unique_ptr<Entry>& e) { return e->id == 0; });
            dirty = false;
        }
        std::vector<std::unique_ptr<Entry>, engine::BlockPoolAllocator<std::unique_ptr<Entry>>> entries;
        const char* tag = "CallbackList";
        int nextId = 1;
        int running = 0;
        bool dirty = false;
    };
    std::shared_ptr<Core> _core;
};

}  // namespace quorin
