#include "framework/pool/NodeRecycleItem.h"

#include "engine/Node.h"

namespace quorin {

void NodeRecycleItem::OnRecycle() {
    if (_onRecycle.empty()) return;
    std::vector<std::function<void()>> callbacks;
    callbacks.swap(_onRecycle);
    for (auto& callback : callbacks)
        if (callback) callback();
    if (_onRecycle.empty()) {
        callbacks.clear();
        _onRecycle.swap(callbacks);
    }
}

void NodeRecycleItem::Destroy() {
    if (isDestroying() || !node() || node()->isDestroying()) return;
    engine::Node::Destroy(node());
}

void NodeRecycleItem::ReturnToPool() {
    if (pool) pool->Push(this);
}

}  // namespace quorin
