#include "engine/physics/BoxCollider2D.h"

#include "engine/PropertyArchive.h"
#include "engine/physics/ConvexDecomposition.h"

namespace engine {

bool BoxCollider2D::BuildShapes(const Matrix2D& toBody, ColliderShapes& out, std::string& error) const {
    Vector2 h = size / 2;
    static thread_local std::vector<Vector2> corners;  // scratch: a rebuild allocates nothing
    corners.clear();
    for (Vector2 c : {Vector2{-h.x, -h.y}, Vector2{h.x, -h.y}, Vector2{h.x, h.y}, Vector2{-h.x, h.y}})
        corners.push_back(toBody.MultiplyPoint(offset + c));
    return ConvexDecomposition::Decompose(corners, out.polygons, error);
}

void BoxCollider2D::Properties(PropertyArchive& a) {
    Collider2D::Properties(a);
    a.Property("size", size);
}

}  // namespace engine
