#pragma once
// Base of pooled scene items (screws, panes, boxes, pop-ups, sound players). The item is a
// component; its node belongs to the scene (in use) or is parked under NodePoolRoot (returned).

#include <functional>
#include <vector>

#include "engine/Component.h"
#include "framework/pool/IRecycleable.h"

namespace quorin {

class NodeRecycleItem : public engine::Component, public IRecycleable {
public:
    void OnFirstShow() override {}
    void OnShow() override {}
    // Runs the one-shot recycle callbacks in registration order, then forgets them.
    void OnRecycle() override;
    void OnRecycle(std::function<void()> callback) final { _onRecycle.push_back(std::move(callback)); }
    // Destroys the item's node when the item and its node are still alive.
    void Destroy() override;
    // Back to the sub-pool that handed the item out, whatever the node is called now.
    void ReturnToPool() final;

protected:
    std::vector<std::function<void()>> _onRecycle;
};

}  // namespace quorin
