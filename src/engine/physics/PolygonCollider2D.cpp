#include "engine/physics/PolygonCollider2D.h"

#include "engine/physics/ConvexDecomposition.h"
#include "engine/physics/PhysicsJson.h"

namespace engine {

bool PolygonCollider2D::BuildShapes(const Matrix2D& toBody, ColliderShapes& out, std::string& error) const {
    std::vector<Vector2> outline;
    outline.reserve(points.size());
    for (Vector2 p : points)
        outline.push_back(toBody.MultiplyPoint(offset + p));
    return ConvexDecomposition::Decompose(outline, out.polygons, error);
}

void PolygonCollider2D::Load(const nlohmann::json& p) {
    Collider2D::Load(p);
    auto it = p.find("points");
    if (it == p.end() || !it->is_array()) return;
    points.clear();
    for (const auto& pt : *it) {
        if (pt.is_array() && pt.size() == 2 && pt[0].is_number() && pt[1].is_number())
            points.push_back({pt[0].get<float>(), pt[1].get<float>()});
    }
}

void PolygonCollider2D::Save(nlohmann::json& p) const {
    Collider2D::Save(p);
    auto arr = nlohmann::json::array();
    for (Vector2 pt : points)
        arr.push_back(physicsjson::WriteVector(pt));
    p["points"] = std::move(arr);
}

}  // namespace engine
