#include "engine/physics/PolygonCollider2D.h"

#include "engine/PropertyArchive.h"
#include "engine/physics/ConvexDecomposition.h"

namespace engine {

bool PolygonCollider2D::BuildShapes(const Matrix2D& toBody, ColliderShapes& out, std::string& error) const {
    static thread_local std::vector<Vector2> outline;  // scratch: a rebuild allocates nothing
    outline.clear();
    for (Vector2 p : points)
        outline.push_back(toBody.MultiplyPoint(offset + p));
    return ConvexDecomposition::Decompose(outline, out.polygons, error);
}

void PolygonCollider2D::Properties(PropertyArchive& a) {
    Collider2D::Properties(a);
    a.Property("points", points);
}

}  // namespace engine
