#pragma once
// A pooled scene item laid out by its rectangle transform. Every engine node carries a rectangle
// transform, so uiRect is the item's node.

#include "framework/pool/NodeRecycleItem.h"

namespace engine {
class Node;
}

namespace quorin {

class NodeRecycleItem2D : public NodeRecycleItem {
public:
    engine::Node* uiRect() {
        if (!_uiRect) _uiRect = node();
        return _uiRect;
    }

private:
    engine::Node* _uiRect = nullptr;
};

}  // namespace quorin
