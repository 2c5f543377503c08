#pragma once
// An ordered list of callbacks that may be changed while it runs: callbacks added during a run wait
// for the next run, removed ones are skipped. Running allocates nothing.

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace quorin {

template <class... Args>
class CallbackList {
public:
    using Callback = std::function<void(Args...)>;

    // Returns the id that removes the callback again (ids start at 1).
    int Add(Callback callback) {
        int id = _nextId++;
        _entries.push_back(std::make_unique<Entry>(Entry{id, std::move(callback)}));
        return id;
    }
    // Removing an id that is not there changes nothing.
    void Remove(int id) {
        for (auto& e : _entries)
            if (e->id == id) {
                e->id = 0;
                _dirty = true;
            }
        if (_running == 0) Compact();
    }
    void Clear() {
        for (auto& e : _entries)
            e->id = 0;
        _dirty = true;
        if (_running == 0) Compact();
    }
    bool empty() const {
        for (auto& e : _entries)
            if (e->id != 0) return false;
        return true;
    }
    int count() const {
        int n = 0;
        for (auto& e : _entries)
            n += e->id != 0;
        return n;
    }

    // Runs every callback in the order added. A callback that throws stops the run; the exception
    // reaches the caller.
    void Invoke(Args... args) {
        std::size_t n = _entries.size();
        ++_running;
        struct Guard {
            CallbackList& list;
            ~Guard() {
                if (--list._running == 0) list.Compact();
            }
        } guard{*this};
        for (std::size_t i = 0; i < n && i < _entries.size(); ++i) {
            // Entries live apart from the vector, so a callback may append while it runs.
            Entry* e = _entries[i].get();
            if (e->id == 0 || !e->fn) continue;
            e->fn(args...);
        }
    }

private:
    struct Entry {
        int id;
        Callback fn;
    };
    void Compact() {
        if (!_dirty) return;
        std::erase_if(_entries, [](const std::unique_ptr<Entry>& e) { return e->id == 0; });
        _dirty = false;
    }
    std::vector<std::unique_ptr<Entry>> _entries;
    int _nextId = 1;
    int _running = 0;
    bool _dirty = false;
};

}  // namespace quorin
