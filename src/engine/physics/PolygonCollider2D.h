#pragma once
// A polygon collider: one closed outline in canvas units of the node's frame, shifted by offset.
// Concave outlines are split into convex pieces of at most 8 vertices. An outline with fewer than
// three distinct points, no area or crossing edges is an error naming the node, and gives no shape.

#include <vector>

#include "engine/physics/Collider2D.h"

namespace engine {

class PolygonCollider2D final : public Collider2D {
    TORQLY_COMPONENT(PolygonCollider2D)
public:
    std::vector<Vector2> points;  // canvas units, in order around the outline

    void Properties(PropertyArchive& archive) override;

protected:
    bool BuildShapes(const Matrix2D& toBody, ColliderShapes& out, std::string& error) const override;
    bool ShapeChanged() const override { return _appliedPoints != points || _appliedOffset != offset; }
    void CommitShape() override { _appliedPoints = points, _appliedOffset = offset; }

private:
    std::vector<Vector2> _appliedPoints;
    Vector2 _appliedOffset{1e30f, 1e30f};
};

}  // namespace engine
