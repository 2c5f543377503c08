#pragma once
// The contract of every pooled item: state the pools keep on it and the hooks they call.

#include <cstddef>
#include <functional>
#include <vector>

#include "framework/pool/IPool.h"

namespace quorin {

template <class T>
class BasePool;

class IRecycleable {
public:
    virtual ~IRecycleable() = default;

    bool isRecycled = false;   // waiting in a pool's cache
    bool isFirstShow = false;  // handed out at least once
    float recycleTime = 0;     // pool clock (seconds) at the last return
    IPool<>* pool = nullptr;   // the pool that last handed the item out

    virtual void OnFirstShow() = 0;
    virtual void OnShow() = 0;
    virtual void OnRecycle() = 0;
    // A one-shot callback for the next return.
    virtual void OnRecycle(std::function<void()> callback) = 0;
    virtual void ReturnToPool() = 0;
    // Ends the item for good (a pool calls it when it empties its cache).
    virtual void Destroy() = 0;

private:
    template <class T>
    friend class BasePool;
    IPool<>* _owner = nullptr;  // the pool whose memory holds a plain item
    std::size_t _ownedIndex = 0;
};

// Runs the one-shot return callbacks once each. Callbacks registered while they run belong to the
// next use; the list keeps its capacity, so steady pool traffic does not allocate.
inline void RunRecycleCallbacks(std::vector<std::function<void()>>& onRecycle) {
    if (onRecycle.empty()) return;
    std::vector<std::function<void()>> callbacks;
    callbacks.swap(onRecycle);
    for (auto& callback : callbacks)
        if (callback) callback();
    if (onRecycle.empty()) {
        callbacks.clear();
        onRecycle.swap(callbacks);
    }
}

}  // namespace quorin
