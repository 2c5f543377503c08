/*
 * Drops pools from the registry and runs the two bulk operations over it.
 */
#include "framework/pool/ObjectPoolRoot.h"

#include <algorithm>

namespace quorin {

void ObjectPoolRoot::DeregisterPool(IPool<>* pool) {
    auto it = std::find(_pools.begin(), _pools.end(), pool);
    if (it != _pools.end()) _pools.erase(it);
}

void ObjectPoolRoot::ClearAllItemCache() {
    for (std::size_t i = 0; i < _pools.size(); ++i)
        _pools[i]->DestroyAllItemCache();
}

void ObjectPoolRoot::ClearAllPool() {
    for (std::size_t i = _pools.size(); i-- > 0;) {
        // A disposal that removes more than one entry leaves i past the end of the shrunken list.
        if (i >= _pools.size()) continue;
        _pools[i]->Dispose();
    }
}

}  // namespace quorin
