#include "GlassArt.h"

#include <algorithm>
#include <cmath>

namespace {

double Smooth(double edge0, double edge1, double x) {
    double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

}  // namespace

std::vector<GlassArt> BakeGlassArt(const std::vector<glassbake::GlassShape>& shapes) {
    using glassbake::ART_MARGIN;
    using glassbake::ART_SCALE;
    std::vector<GlassArt> out;
    for (const auto& shape : shapes) {
        const double boxW = shape.width + 2 * ART_MARGIN, boxH = shape.height + 2 * ART_MARGIN;
        const int w = static_cast<int>(std::ceil(boxW * ART_SCALE)),
                  h = static_cast<int>(std::ceil(boxH * ART_SCALE));
        // Canvas units (centred, y up) to pixels (y down); the image spans boxW x boxH units.
        const double sx = w / boxW, sy = h / boxH;
        std::vector<V2> outline;
        for (const auto& p : shape.outline)
            outline.push_back({(p.x + boxW / 2) * sx, (boxH / 2 - p.y) * sy});
        const Sdf plate = Polygon(outline);
        const double px = (sx + sy) / 2;  // pixels per canvas unit
        const double rim = glassbake::BORDER_WIDTH * px;

        Canvas plateArt(w, h);
        // Thicker glass near the rim, a touch clearer in the middle.
        plateArt.Fill(plate, [&](V2 p) {
            double depth = -plate(p);
            return RGBA{1, 1, 1, 1 - 0.2 * Smooth(rim, rim + 22 * px, depth)};
        });

        Canvas rimArt(w, h);
        const Sdf band = [plate, rim](V2 p) {
            double d = plate(p);
            return std::max(d, -d - rim);
        };
        // A soft sheen across the upper left, inside the rim only.
        const double diag = std::hypot(w, h);
        rimArt.Fill(plate, [&](V2 p) {
            double u = (p.x * 0.6 + p.y * 0.8) / diag;  // 0 at the top-left corner
            double sheen = 0.24 * std::exp(-std::pow((u - 0.3) / 0.11, 2)) +
                           0.1 * std::exp(-std::pow((u - 0.5) / 0.04, 2));
            return RGBA{1, 1, 1, sheen};
        });
        rimArt.Fill(band, RGBA{1, 1, 1, 0.92});
        // A thin bright line inside the rim, brightest where light falls (top left).
        rimArt.Fill(Outline(Offset(plate, -(rim + 2.5 * px)), 0.6 * px), [&](V2 p) {
            double u = std::clamp((p.x * 0.6 + p.y * 0.8) / diag, 0.0, 1.0);
            return RGBA{1, 1, 1, 0.55 - 0.4 * u};
        });
        out.push_back({"glass-plate-" + std::to_string(shape.id), std::move(plateArt)});
        out.push_back({"glass-border-" + std::to_string(shape.id), std::move(rimArt)});
    }
    return out;
}
