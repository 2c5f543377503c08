#pragma once
// Base of plain pooled objects (timers, step-task streams, text builders, collections).
// The pool that created an item owns it; users borrow it between Pop and ReturnToPool.

#include <functional>
#include <vector>

#include "framework/pool/IRecycleable.h"

namespace quorin {

class ObjectRecycleItem : public IRecycleable {
public:
    ObjectRecycleItem() = default;
    ObjectRecycleItem(const ObjectRecycleItem&) = delete;
    ObjectRecycleItem& operator=(const ObjectRecycleItem&) = delete;

    void OnFirstShow() override {}
    void OnShow() override {}
    // Runs the one-shot recycle callbacks in registration order, then forgets them. Overrides
    // call it too.
    void OnRecycle() override;
    void OnRecycle(std::function<void()> callback) override { _onRecycle.push_back(std::move(callback)); }
    // Empty here: classes with resources release them.
    virtual void Dispose() {}
    void Destroy() override { Dispose(); }
    // Back to the pool that handed the item out (through the untyped push).
    void ReturnToPool() override;

protected:
    std::vector<std::function<void()>> _onRecycle;
};

}  // namespace quorin
