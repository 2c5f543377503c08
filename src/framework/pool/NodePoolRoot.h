#pragma once
// The persistent node under which every returned scene item and hidden template copy is parked,
// and the pool clock that every pool reads. Its per-frame tick samples the engine's scaled time.

#include <vector>

#include "engine/ComponentRegistry.h"
#include "framework/pool/IPool.h"
#include "framework/pool/NodeSingleton.h"

namespace quorin {

class NodePoolRoot final : public NodeSingleton<NodePoolRoot> {
    TORQLY_COMPONENT(NodePoolRoot)
public:
    bool isDontDestroy() const override { return true; }

    // Seconds of scaled game time since start, as of this frame's tick; 0 until the first tick.
    float time() const { return _time; }
    // The pool clock, creating the root on first use; 0 without an active scene.
    static float CurrentTime();

    void RegisterPool(IPool<>* pool) { _pools.push_back(pool); }
    void DeregisterPool(IPool<>* pool);
    // DestroyAllItemCache on every registered pool, in registration order.
    void ClearAllNodePoolItemCache();
    // Disposes every registered pool, last first.
    void ClearAllPool();
    const std::vector<IPool<>*>& pools() const { return _pools; }

    // Takes this frame's scaled game time as the pool clock (the app-loop hub calls it in its place
    // in the frame order; Update takes it too, for runs without a hub).
    void SampleClock();
    void Update() override;

private:
    float _time = 0;
    std::vector<IPool<>*> _pools;
};

}  // namespace quorin
