#pragma once
// A circle collider: radius in canvas units of the node's frame (a non-uniform scale uses the
// larger axis), centred at offset.

#include "engine/physics/Collider2D.h"

namespace engine {

class CircleCollider2D final : public Collider2D {
    TORQLY_COMPONENT(CircleCollider2D)
public:
    float radius = 50;  // canvas units

    void Properties(PropertyArchive& archive) override;

protected:
    bool BuildShapes(const Matrix2D& toBody, ColliderShapes& out, std::string& error) const override;
    bool ShapeChanged() const override { return _appliedRadius != radius || _appliedOffset != offset; }
    void CommitShape() override { _appliedRadius = radius, _appliedOffset = offset; }

private:
    float _appliedRadius = -1;
    Vector2 _appliedOffset;
};

}  // namespace engine
