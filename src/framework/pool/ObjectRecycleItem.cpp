/*
 * Fires an item's recycle callbacks and pushes it back to its pool, if it has one.
 */
#include "framework/pool/ObjectRecycleItem.h"

namespace quorin {

void ObjectRecycleItem::OnRecycle() {
    RunRecycleCallbacks(_onRecycle);
}

void ObjectRecycleItem::ReturnToPool() {
    if (pool) pool->Push(this);
}

}  // namespace quorin
