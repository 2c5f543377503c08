/*
 * Measures, hit-tests and triangulates outlines whose last point joins the first. Triangulate uses
 * SignedArea to order the outline counter-clockwise, then cuts off convex corners that hold no
 * other point, judging both conditions with Cross. No state is kept between calls, and the indices
 * written refer to the caller's points, not to the working ring.
 */
#include "engine/render/Polygon.h"

#include <cmath>

namespace engine {
namespace {

// Twice the signed area of triangle oab, positive for a left turn with y up: (0,0), (1,0), (0,1)
// gives 1.
float Cross(Vector2 o, Vector2 a, Vector2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Inside or on the border of the counter-clockwise triangle abc.
bool InTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

}  // namespace

float Polygon::SignedArea(std::span<const Vector2> points) {
    double area = 0;
    for (std::size_t i = 0, n = points.size(); i < n; ++i) {
        Vector2 a = points[i], b = points[(i + 1) % n];
        // Summing in double limits the rounding loss when large products cancel.
        area += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return static_cast<float>(area / 2);
}

bool Polygon::Contains(std::span<const Vector2> points, Vector2 p) {
    bool inside = false;
    for (std::size_t i = 0, n = points.size(), j = n - 1; i < n; j = i++) {
        Vector2 a = points[i], b = points[j];
        // Follows a ray from p towards +x and flips at each edge it crosses. The first test also
        // rules out horizontal edges, so the division never meets b.y - a.y = 0.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

bool Polygon::Triangulate(std::span<const Vector2> points, std::vector<int>& out) {
    out.clear();
    const int n = static_cast<int>(points.size());
    if (n < 3) return false;
    // Remaining outline as indices, counter-clockwise.
    std::vector<int> ring(static_cast<std::size_t>(n));
    const bool ccw = SignedArea(points) >= 0;
    // A clockwise square becomes 3, 2, 1, 0, so a positive turn means a convex corner for either
    // winding.
    for (int i = 0; i < n; ++i)
        ring[static_cast<std::size_t>(i)] = ccw ? i : n - 1 - i;

    auto at = [&](int ringIndex) {
        return points[static_cast<std::size_t>(ring[static_cast<std::size_t>(ringIndex)])];
    };
    bool clean = true;
    int guard = 0;  // steps without finding an ear; a full lap means no ear exists
    int i = 0;
    while (ring.size() > 3) {
        const int m = static_cast<int>(ring.size());
        int prev = (i + m - 1) % m, next = (i + 1) % m;
        Vector2 a = at(prev), b = at(i), c = at(next);
        float turn = Cross(a, b, c);
        bool ear = false;
        if (std::fabs(turn) <= 1e-9f) {
            // Collinear or repeated point: drop it without emitting a sliver.
            ring.erase(ring.begin() + i);
            guard = 0;
            // i now names the point after the removed one, or wraps to 0: cutting index 4 of 5
            // gives 4 % 4 = 0.
            i %= static_cast<int>(ring.size());
            continue;
        }
        if (turn > 0) {
            ear = true;
            for (int k = 0; k < m && ear; ++k) {
                if (k == prev || k == i || k == next) continue;
                Vector2 p = at(k);
                // A repeat of a corner lies on the border, which InTriangle counts as inside, and
                // would block a valid ear.
                if (p == a || p == b || p == c) continue;
                if (InTriangle(p, a, b, c)) ear = false;
            }
        }
        if (ear) {
            out.insert(out.end(), {ring[static_cast<std::size_t>(prev)], ring[static_cast<std::size_t>(i)],
                                   ring[static_cast<std::size_t>(next)]});
            ring.erase(ring.begin() + i);
            // The neighbours have new angles, so corners rejected before may be ears now and the
            // lap restarts.
            guard = 0;
            i %= static_cast<int>(ring.size());
            continue;
        }
        i = next;
        if (++guard > m) {
            clean = false;
            break;
        }
    }
    if (!clean) {
        for (std::size_t k = 1; k + 1 < ring.size(); ++k)
            out.insert(out.end(), {ring[0], ring[k], ring[k + 1]});
    } else if (ring.size() == 3 && std::fabs(Cross(at(0), at(1), at(2))) > 1e-9f) {
        out.insert(out.end(), {ring[0], ring[1], ring[2]});
    }
    // Points all on one line are dropped without a triangle, which leaves out empty and the result
    // false.
    return clean && !out.empty();
}

}  // namespace engine
