#pragma once
// Splits a simple polygon outline into convex pieces (ear clipping, then merging neighbours while
// the union stays convex and within the vertex limit). Used by the polygon and box colliders.

#include <string>
#include <vector>

#include "core/Math.h"

namespace engine {

struct ConvexDecomposition {
    // Points closer than this are one point; pieces smaller than MIN_AREA are dropped (canvas units).
    static constexpr float WELD_DISTANCE = 0.5f;
    static constexpr float MIN_AREA = 0.1f;
    static constexpr int MAX_VERTICES = 8;

    // Convex pieces, counter-clockwise, each with 3..MAX_VERTICES vertices. False with a reason when
    // the outline has fewer than three distinct points, no area, or crossing edges. `pieces` is
    // overwritten in place, so its buffers serve again.
    static bool Decompose(const std::vector<Vector2>& outline, std::vector<std::vector<Vector2>>& pieces,
                          std::string& error);
    static float SignedArea(const std::vector<Vector2>& polygon);
};

}  // namespace engine
