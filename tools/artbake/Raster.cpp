/*
 * Builds shapes as functions from a point to a distance and paints them onto a canvas. The shape
 * functions return closures that own copies of their inputs, so they can be nested freely and
 * outlive their arguments. Canvas evaluates such a closure at each pixel centre, turns the
 * distance into coverage and blends over what is already there, so later calls cover earlier ones.
 */
#include "Raster.h"

#include <algorithm>
#include <cmath>

RGBA Hex(std::uint32_t rgb, double alpha) {
    return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, alpha};
}

RGBA Mix(RGBA a, RGBA b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Below 1 the channels are scaled; from 1 up the colour moves towards white, so 1.25 goes a
// quarter of the way and 2 or more gives white. Alpha is kept.
RGBA Shade(RGBA c, double f) {
    if (f < 1) return {c.r * f, c.g * f, c.b * f, c.a};
    double t = std::min(1.0, f - 1);
    return Mix(c, {1, 1, 1, c.a}, t);
}

Sdf Circle(V2 c, double r) {
    return [=](V2 p) { return std::hypot(p.x - c.x, p.y - c.y) - r; };
}

Sdf RoundRect(V2 c, V2 half, double radius) {
    return [=](V2 p) {
        // Measured from the centre of the corner arc: both positive means the corner region, where
        // the distance is round.
        double qx = std::fabs(p.x - c.x) - half.x + radius, qy = std::fabs(p.y - c.y) - half.y + radius;
        return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - radius;
    };
}

Sdf Polygon(std::vector<V2> v) {
    return [v](V2 p) {
        // Exact distance to a simple polygon, sign from the winding test.
        double d = 1e18, s = 1;
        // d holds the squared distance until the final root; s flips at each edge crossed.
        // Neighbouring points must differ, or t divides by zero.
        for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
            V2 e = v[j] - v[i], w = p - v[i];
            double t = std::clamp((w.x * e.x + w.y * e.y) / (e.x * e.x + e.y * e.y), 0.0, 1.0);
            V2 b = w - e * t;
            d = std::min(d, b.x * b.x + b.y * b.y);
            bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
            if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
        }
        return s * std::sqrt(d);
    };
}

Sdf Capsule(V2 a, V2 b, double r) {
    return [=](V2 p) {
        V2 pa = p - a, ba = b - a;
        // Clamping h to the segment produces the round ends; a and b must differ.
        double h = std::clamp((pa.x * ba.x + pa.y * ba.y) / (ba.x * ba.x + ba.y * ba.y), 0.0, 1.0);
        V2 q = pa - ba * h;
        return std::hypot(q.x, q.y) - r;
    };
}

Sdf Union(Sdf a, Sdf b) {
    return [=](V2 p) { return std::min(a(p), b(p)); };
}
Sdf Subtract(Sdf a, Sdf b) {
    return [=](V2 p) { return std::max(a(p), -b(p)); };
}
Sdf Outline(Sdf a, double halfWidth) {
    return [=](V2 p) { return std::fabs(a(p)) - halfWidth; };
}
Sdf Offset(Sdf a, double by) {
    return [=](V2 p) { return a(p) - by; };
}

void Canvas::Fill(const Sdf& shape, const Paint& paint) {
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            V2 p{x + 0.5, y + 0.5};
            // An edge through the pixel centre gives 0.5; a centre 0.3 outside gives 0.2.
            double cover = std::clamp(0.5 - shape(p), 0.0, 1.0);
            if (cover <= 0) continue;
            RGBA c = paint(p);
            double a = c.a * cover;
            RGBA& d = px[static_cast<std::size_t>(y) * width + x];
            d = {c.r * a + d.r * (1 - a), c.g * a + d.g * (1 - a), c.b * a + d.b * (1 - a),
                 a + d.a * (1 - a)};
        }
    }
}

void Canvas::Shadow(const Sdf& shape, RGBA colour, double softness) {
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            double d = shape({x + 0.5, y + 0.5});
            // Fades over softness pixels, half on each side of the edge; softness must be above 0.
            double cover = std::clamp(0.5 - d / softness, 0.0, 1.0);
            cover = cover * cover * (3 - 2 * cover);
            double a = colour.a * cover;
            if (a <= 0) continue;
            RGBA& p = px[static_cast<std::size_t>(y) * width + x];
            p = {colour.r * a + p.r * (1 - a), colour.g * a + p.g * (1 - a), colour.b * a + p.b * (1 - a),
                 a + p.a * (1 - a)};
        }
    }
}
