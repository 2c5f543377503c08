#pragma once
// Plane geometry of simple polygons (no holes, either winding): area, point test and ear-clipping
// triangulation, for filled polygon images and their hit tests.

#include <span>
#include <vector>

#include "core/Math.h"

namespace engine {

class Polygon {
public:
    // Positive for counter-clockwise points (y up).
    static float SignedArea(std::span<const Vector2> points);
    // Even-odd rule; points on an edge may go either way.
    static bool Contains(std::span<const Vector2> points, Vector2 p);
    // Appends index triples into `points` to `out` (cleared first). A simple polygon of n >= 3
    // points gives n - 2 triangles; repeated and collinear points are tolerated. Returns false when
    // the outline is degenerate or self-intersecting so that no ear can be found; `out` then
    // holds the triangles found so far plus a fan of the rest, so something still draws.
    static bool Triangulate(std::span<const Vector2> points, std::vector<int>& out);
};

}  // namespace engine
