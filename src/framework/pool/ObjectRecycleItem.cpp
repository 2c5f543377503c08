#include "framework/pool/ObjectRecycleItem.h"

namespace quorin {

void ObjectRecycleItem::OnRecycle() {
    if (_onRecycle.empty()) return;
    // Callbacks registered while these run belong to the next use.
    std::vector<std::function<void()>> callbacks;
    callbacks.swap(_onRecycle);
    for (auto& callback : callbacks)
        if (callback) callback();
    if (_onRecycle.empty()) {
        callbacks.clear();
        _onRecycle.swap(callbacks);  // keep the grown capacity
    }
}

void ObjectRecycleItem::ReturnToPool() {
    if (pool) pool->Push(this);
}

}  // namespace quorin
