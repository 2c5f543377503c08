#pragma once
// Conveniences on rectangle transforms (every node carries one). Positions are world canvas units.

#include "core/Math.h"
#include "engine/Node.h"

namespace quorin {

class RectExtension {
public:
    // Centre of the bounds of self (and its active children) in the local space of target.
    static engine::Vector2 RelativePosition(const engine::Node& self, const engine::Node& target);
    // Absolute differences between the bottom-left and top-right world corners.
    static engine::Vector2 GetWorldSize(const engine::Node& self);
    // Sets the size delta; returns self.
    static engine::Node& SetSize(engine::Node& self, engine::Vector2 size);
    // World centre of the rectangle: the world position moved from the pivot to the middle by
    // size delta times lossy scale.
    static engine::Vector2 GetCenterPosition(const engine::Node& self);
};

}  // namespace quorin
