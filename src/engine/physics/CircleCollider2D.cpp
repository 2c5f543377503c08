/*
 * Produces a single circle in the body's frame, with one radius even where the matrix scales its
 * axes differently.
 */
#include "engine/physics/CircleCollider2D.h"

#include <cmath>

#include "engine/PropertyArchive.h"

namespace engine {

bool CircleCollider2D::BuildShapes(const Matrix2D& toBody, ColliderShapes& out, std::string& error) const {
    // The larger axis scale wins: with a = 2, d = 3 and b = c = 0, a radius of 10 becomes 30.
    float scale = std::max(std::hypot(toBody.a, toBody.b), std::hypot(toBody.c, toBody.d));
    float r = radius * scale;
    // Written as !(r > 0) so that NaN is rejected along with zero and negative radii.
    if (!(r > 0) || !std::isfinite(r)) {
        error = "radius must be positive (radius " + std::to_string(radius) + ", scale " +
                std::to_string(scale) + ")";
        return false;
    }
    out.circles.push_back({toBody.MultiplyPoint(offset), r});
    return true;
}

void CircleCollider2D::Properties(PropertyArchive& a) {
    Collider2D::Properties(a);
    a.Property("radius", radius);
}

}  // namespace engine
