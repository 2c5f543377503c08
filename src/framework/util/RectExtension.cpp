/*
 * Computes sizes and centres of rectangle nodes from their corners, size delta, pivot and lossy
 * scale, holding no state of its own.
 */
#include "framework/util/RectExtension.h"

#include <cmath>

namespace quorin {

engine::Vector2 RectExtension::RelativePosition(const engine::Node& self, const engine::Node& target) {
    return self.CalculateRelativeBounds(&target).center();
}

engine::Vector2 RectExtension::GetWorldSize(const engine::Node& self) {
    engine::Vector2 corners[4];
    self.GetWorldCorners(corners);
    return {std::fabs(corners[2].x - corners[0].x), std::fabs(corners[2].y - corners[0].y)};
}

engine::Node& RectExtension::SetSize(engine::Node& self, engine::Vector2 size) {
    self.sizeDelta = size;
    return self;
}

engine::Vector2 RectExtension::GetCenterPosition(const engine::Node& self) {
    engine::Vector2 p = self.position();
    engine::Vector2 s = self.lossyScale();
    engine::Vector2 size = self.sizeDelta;
    // A pivot of 0.5 needs no shift; with pivot x 0, size 100, scale 2 and position 10 the centre
    // is 10 + 100 * 2 * 0.5 = 110.
    return {p.x + size.x * s.x * (0.5f - self.pivot.x), p.y + size.y * s.y * (0.5f - self.pivot.y)};
}

}  // namespace quorin
