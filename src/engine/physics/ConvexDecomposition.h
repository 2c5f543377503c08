#pragma once
// Splits a simple polygon outline into convex pieces (ear clipping, then merging neighbours while
// the union stays convex and within the vertex limit). Used by the polygon and box colliders.

#include <array>
#include <cassert>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "core/Math.h"

namespace engine {

// One convex piece, its vertices held in place: a list of pieces built again reuses its storage
// whatever sizes the new pieces have.
class ConvexPiece {
public:
    static constexpr int MAX_VERTICES = 8;

    std::size_t size() const { return _count; }
    bool empty() const { return _count == 0; }
    const Vector2& operator[](std::size_t i) const { return _points[i]; }
    const Vector2* begin() const { return _points.data(); }
    const Vector2* end() const { return _points.data() + _count; }
    // At most MAX_VERTICES points; the decomposition never makes a larger piece.
    void Assign(const Vector2* first, std::size_t count);
    void Clear() { _count = 0; }
    void PushBack(Vector2 p) {
        assert(_count < _points.size());
        _points[_count++] = p;
    }

private:
    std::array<Vector2, MAX_VERTICES> _points{};
    std::size_t _count = 0;
};

struct ConvexDecomposition {
    // Points closer than this are one point; pieces smaller than MIN_AREA are dropped (canvas units).
    static constexpr float WELD_DISTANCE = 0.5f;
    static constexpr float MIN_AREA = 0.1f;
    static constexpr int MAX_VERTICES = ConvexPiece::MAX_VERTICES;

    // The most pieces an outline of `points` points can give: ear clipping makes n - 2, merging
    // only lowers it.
    static constexpr std::size_t MaxPieces(std::size_t points) { return points < 3 ? 0 : points - 2; }

    // Convex pieces, counter-clockwise, each with 3..MAX_VERTICES vertices. False with a reason when
    // the outline has fewer than three distinct points, no area, or crossing edges. `pieces` is
    // overwritten in place and reserved to MaxPieces(outline.size()), so an outline with as many
    // points, however placed, fits in it again.
    static bool Decompose(const std::vector<Vector2>& outline, std::vector<ConvexPiece>& pieces,
                          std::string& error);
    static float SignedArea(std::span<const Vector2> polygon);
};

}  // namespace engine
