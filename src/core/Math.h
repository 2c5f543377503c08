/*
 * Does plane geometry and colour arithmetic on small values that are passed and returned by copy.
 * Matrices act on column vectors, so in a product the right-hand one applies first. The Lerp
 * functions do not clamp t, so 1.5 runs past the end, while InverseLerp stays within 0..1.
 * Normalising a near-zero vector or inverting a singular matrix yields a fixed fallback instead of
 * a division by zero.
 */
#pragma once
// Small value types in canvas units (y up): vectors, colours, rectangles and 2D affine matrices.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

constexpr float Deg2Rad = 3.14159265358979323846f / 180.0f;
constexpr float Rad2Deg = 180.0f / 3.14159265358979323846f;

struct Vector2 {
    float x = 0, y = 0;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vector2& operator+=(Vector2 o) { return x += o.x, y += o.y, *this; }
    constexpr Vector2& operator-=(Vector2 o) { return x -= o.x, y -= o.y, *this; }
    constexpr bool operator==(const Vector2&) const = default;

    // Component-wise product, as engines call Scale.
    static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    float magnitude() const { return std::sqrt(x * x + y * y); }
    constexpr float sqrMagnitude() const { return x * x + y * y; }
    // (3, 4) has length 5 and becomes (0.6, 0.8). A length of 1e-6 or less gives the zero vector,
    // so callers cannot count on a result of length 1.
    Vector2 normalized() const {
        float m = magnitude();
        return m > 1e-6f ? *this / m : Vector2{};
    }

    static constexpr Vector2 zero() { return {0, 0}; }
    static constexpr Vector2 one() { return {1, 1}; }
    static constexpr Vector2 half() { return {0.5f, 0.5f}; }
};

constexpr Vector2 operator*(float s, Vector2 v) {
    return v * s;
}

// Linear colour with components in 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color Lerp(Color x, Color y, float t) {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }

    // 0xRRGGBBAA.
    static constexpr Color FromRGBA32(std::uint32_t rgba) {
        // Bytes from high to low: 0xFF800000 gives r 1, g 128/255 (about 0.502), b 0 and a 0.
        return {((rgba >> 24) & 0xff) / 255.0f, ((rgba >> 16) & 0xff) / 255.0f, ((rgba >> 8) & 0xff) / 255.0f,
                (rgba & 0xff) / 255.0f};
    }
    static std::uint8_t ToByte(float v) {
        // Clamping first keeps the rounded value within 0..255, so the cast cannot wrap; 0.5 gives
        // 127.5, which rounds to 128.
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    }
};

// Axis-aligned rectangle: position is the minimum corner.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr Vector2 min() const { return {x, y}; }
    constexpr Vector2 max() const { return {x + width, y + height}; }
    constexpr Vector2 center() const { return {x + width / 2, y + height / 2}; }
    constexpr Vector2 size() const { return {width, height}; }
    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    // Half-open: the left and bottom edges belong to the rectangle, the right and top ones do not,
    // so a point on the border between two adjoining rectangles hits just one of them.
    constexpr bool Contains(Vector2 p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
    // Strict comparisons: rectangles that merely share an edge do not overlap.
    constexpr bool Overlaps(const Rect& o) const {
        return o.xMax() > x && o.x < xMax() && o.yMax() > y && o.y < yMax();
    }
    static constexpr Rect MinMax(Vector2 mn, Vector2 mx) { return {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y}; }
    constexpr bool operator==(const Rect&) const = default;
};

// 2D affine transform: p' = (a*x + c*y + tx, b*x + d*y + ty).
struct Matrix2D {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    // Scales, then rotates counter-clockwise, then moves. With t (10, 0), 90 degrees and s (2, 2),
    // the point (1, 0) goes to (2, 0), then (0, 2), and ends at (10, 2).
    static Matrix2D TRS(Vector2 t, float degrees, Vector2 s) {
        float r = degrees * Deg2Rad, cs = std::cos(r), sn = std::sin(r);
        return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
    }
    constexpr Matrix2D operator*(const Matrix2D& m) const {
        return {a * m.a + c * m.b, b * m.a + d * m.b,        a * m.c + c * m.d,
                b * m.c + d * m.d, a * m.tx + c * m.ty + tx, b * m.tx + d * m.ty + ty};
    }
    constexpr Vector2 MultiplyPoint(Vector2 p) const {
        return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
    }
    constexpr Vector2 MultiplyVector(Vector2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    constexpr float Determinant() const { return a * d - b * c; }
    Matrix2D Inverse() const {
        float det = Determinant();
        // A matrix that flattens the plane, such as one with a zero scale, has no inverse; {} is
        // the identity here, through the member defaults.
        if (std::fabs(det) < 1e-12f) return {};
        float id = 1.0f / det;
        Matrix2D r{d * id, -b * id, -c * id, a * id, 0, 0};
        // Chosen so that the inverse takes (tx, ty) back to the origin: scale 2 with tx 10 gives a
        // 0.5 and tx -5, and 10 * 0.5 - 5 is 0.
        r.tx = -(r.a * tx + r.c * ty);
        r.ty = -(r.b * tx + r.d * ty);
        return r;
    }
    // Rotation in degrees of the x axis (mirroring is read as a negative scale, not a rotation).
    float RotationDegrees() const { return std::atan2(b, a) * Rad2Deg; }
};

inline float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
inline float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
inline float InverseLerp(float a, float b, float v) {
    // The equality test avoids dividing by zero. Falling ranges work too: a 10, b 0, v 7.5 gives
    // -2.5 / -10 = 0.25.
    return a == b ? 0.0f : Clamp01((v - a) / (b - a));
}
inline bool Approximately(float a, float b) {
    // The tolerance grows with the larger operand and never drops below 1e-6, so values near zero
    // can still match. 1000 and 1000.0005 are equal within 0.001.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f);
}

}  // namespace engine
