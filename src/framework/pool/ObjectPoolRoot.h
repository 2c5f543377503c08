#pragma once
// The registry of the plain-object pools, for clearing them all at once.

#include <vector>

#include "framework/pool/IPool.h"
#include "framework/pool/Singleton.h"

namespace quorin {

class ObjectPoolRoot final : public Singleton<ObjectPoolRoot> {
public:
    void RegisterPool(IPool<>* pool) { _pools.push_back(pool); }
    void DeregisterPool(IPool<>* pool);
    // DestroyAllItemCache on every registered pool, in registration order.
    void ClearAllItemCache();
    // Disposes every registered pool, last first (each disposal deregisters its pool).
    void ClearAllPool();
    const std::vector<IPool<>*>& pools() const { return _pools; }

private:
    std::vector<IPool<>*> _pools;
};

}  // namespace quorin
