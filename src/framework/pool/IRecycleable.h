#pragma once
// The contract of every pooled item: state the pools keep on it and the hooks they call.

#include <cstddef>
#include <functional>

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

}  // namespace quorin
