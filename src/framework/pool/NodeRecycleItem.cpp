/*
 * Ends an item through its node or hands it to its recorded pool; without a pool, ReturnToPool
 * does nothing.
 */
#include "framework/pool/NodeRecycleItem.h"

#include "engine/Node.h"

namespace quorin {

void NodeRecycleItem::OnRecycle() {
    RunRecycleCallbacks(_onRecycle);
}

void NodeRecycleItem::Destroy() {
    if (isDestroying() || !node() || node()->isDestroying()) return;
    engine::Node::Destroy(node());
}

void NodeRecycleItem::ReturnToPool() {
    if (pool) pool->Push(this);
}

}  // namespace quorin
