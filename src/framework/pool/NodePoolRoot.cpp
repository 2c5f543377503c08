/*
 * Holds the time that pools read and the list of registered pools, which it clears or disposes in
 * bulk. CurrentTime returns the last sample, not the live engine time.
 */
#include "framework/pool/NodePoolRoot.h"

#include <algorithm>

#include "engine/Time.h"

namespace quorin {

float NodePoolRoot::CurrentTime() {
    NodePoolRoot* root = instance();
    return root ? root->_time : 0.0f;
}

void NodePoolRoot::DeregisterPool(IPool<>* pool) {
    auto it = std::find(_pools.begin(), _pools.end(), pool);
    if (it != _pools.end()) _pools.erase(it);
}

void NodePoolRoot::ClearAllNodePoolItemCache() {
    for (std::size_t i = 0; i < _pools.size(); ++i)
        _pools[i]->DestroyAllItemCache();
}

void NodePoolRoot::ClearAllPool() {
    // Each disposal deregisters its pool.
    for (std::size_t i = _pools.size(); i-- > 0;) {
        // Going backwards keeps lower indices valid when Dispose erases an entry; this check
        // covers a list that shrank further.
        if (i >= _pools.size()) continue;
        _pools[i]->Dispose();
    }
}

void NodePoolRoot::SampleClock() {
    _time = engine::Time::time();
}

void NodePoolRoot::Update() {
    SampleClock();
}

}  // namespace quorin
