#pragma once
// An ordered list of ad event steps without arguments. Each step runs under its own guard: one
// that throws is logged and the steps after it still run, so an ad close is never lost.

#include <functional>
#include <utility>

#include "framework/loop/CallbackList.h"

namespace torqly {

class AdCallbackList {
public:
    // The step stays until Clear: a listener's lists last for one showing.
    void Add(std::function<void()> step) { _list.Append(std::move(step)); }
    void Clear() { _list.Clear(); }
    bool empty() const { return _list.empty(); }
    int count() const { return _list.count(); }
    void Invoke() { _list.Invoke(); }

private:
    quorin::CallbackList<> _list{"AdNtf"};
};

// Runs step, logging what it throws under the tag; for queued steps and listener calls.
void RunGuarded(const char* tag, const std::function<void()>& step);

}  // namespace torqly
