#pragma once
// A box collider: size in canvas units of the node's frame, centred at offset.

#include "engine/physics/Collider2D.h"

namespace engine {

class BoxCollider2D final : public Collider2D {
    TORQLY_COMPONENT(BoxCollider2D)
public:
    Vector2 size{100, 100};  // canvas units

    void Properties(PropertyArchive& archive) override;

protected:
    bool BuildShapes(const Matrix2D& toBody, ColliderShapes& out, std::string& error) const override;
    bool ShapeChanged() const override { return _appliedSize != size || _appliedOffset != offset; }
    void CommitShape() override { _appliedSize = size, _appliedOffset = offset; }

private:
    Vector2 _appliedSize{-1, -1};
    Vector2 _appliedOffset;
};

}  // namespace engine
