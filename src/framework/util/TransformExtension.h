#pragma once
// Conveniences on node transforms: reset, copy, path, world rectangle and hit test.

#include <optional>
#include <string>

#include "core/Math.h"
#include "engine/Node.h"

namespace quorin {

class TransformExtension {
public:
    // Local position zero, rotation zero, scale one. Returns t (an absent t as is).
    static engine::Node* Reset(engine::Node* t);
    // Moves t under target's parent and copies target's local position, rotation and scale.
    // Returns t; does nothing when either is absent or when the move would make a cycle.
    static engine::Node* CopyInfo(engine::Node* t, const engine::Node* target);
    // Names from the top ancestor down to t, joined by "/"; nullopt for an absent node.
    static std::optional<std::string> GetPath(const engine::Node* t);

    // World rectangle of rect().size() times lossy scale, centred on the world position (the pivot).
    // Throws NullReferenceError "[GetWordRect] transform is null" for an absent node.
    static engine::Rect GetWordRect(const engine::Node* t);

    // Whether position lies in GetWordRect(t) scaled by rectScale about its centre: left and
    // bottom edges in, right and top edges out. Unless worldSpace, position is in screen pixels and
    // goes through the main camera first.
    static bool IsPositionIn(const engine::Node* t, engine::Vector2 position, bool worldSpace = false,
                             float rectScale = 1);
};

}  // namespace quorin
