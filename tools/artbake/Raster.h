#pragma once
// A tiny anti-aliased rasteriser over signed distance functions: every shape is a distance field
// in pixels (negative inside), so edges come out smooth at any size without supersampling.

#include <cstdint>
#include <functional>
#include <vector>

struct V2 {
    double x = 0, y = 0;
};
inline V2 operator+(V2 a, V2 b) {
    return {a.x + b.x, a.y + b.y};
}
inline V2 operator-(V2 a, V2 b) {
    return {a.x - b.x, a.y - b.y};
}
inline V2 operator*(V2 a, double s) {
    return {a.x * s, a.y * s};
}

struct RGBA {
    double r = 0, g = 0, b = 0, a = 1;
};
RGBA Hex(std::uint32_t rgb, double alpha = 1);
RGBA Mix(RGBA a, RGBA b, double t);
RGBA Shade(RGBA c, double factor);  // < 1 darker, > 1 lighter

using Sdf = std::function<double(V2)>;
using Paint = std::function<RGBA(V2)>;

Sdf Circle(V2 c, double r);
Sdf RoundRect(V2 c, V2 half, double radius);
Sdf Polygon(std::vector<V2> points);
Sdf Capsule(V2 a, V2 b, double r);
Sdf Union(Sdf a, Sdf b);
Sdf Subtract(Sdf a, Sdf b);
Sdf Outline(Sdf a, double halfWidth);
Sdf Offset(Sdf a, double by);  // grows (>0) or shrinks the shape

class Canvas {
public:
    Canvas(int w, int h) : width(w), height(h), px(static_cast<std::size_t>(w) * h, RGBA{0, 0, 0, 0}) {}
    void Fill(const Sdf& shape, const Paint& paint);
    void Fill(const Sdf& shape, RGBA colour) {
        Fill(shape, [colour](V2) { return colour; });
    }
    // A soft shadow: the shape blurred by `softness` pixels.
    void Shadow(const Sdf& shape, RGBA colour, double softness);

    int width, height;
    std::vector<RGBA> px;  // premultiplied
};
