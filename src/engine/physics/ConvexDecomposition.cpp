#include "engine/physics/ConvexDecomposition.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine {
namespace {

float Cross(Vector2 a, Vector2 b) {
    return a.x * b.y - a.y * b.x;
}

// Turn at b of the path a -> b -> c: positive for a left (counter-clockwise) turn.
float Turn(Vector2 a, Vector2 b, Vector2 c) {
    return Cross(b - a, c - b);
}

// Scaling by both edge lengths makes the test independent of size: for (0, 0), (100, 0), (200,
// 0.005) the turn is 0.5 and the limit 1, so the middle point goes. A spike that doubles back on
// itself has a zero turn and counts as straight too.
bool Straight(Vector2 a, Vector2 b, Vector2 c) {
    // Sine of the turn below 1e-4: the middle point adds nothing to the outline.
    return std::fabs(Turn(a, b, c)) <= 1e-4f * (b - a).magnitude() * (c - b).magnitude();
}

// A true crossing needs the ends of each segment on opposite sides of the other. The zero cases
// after it catch an end that lies on the other segment, so mere touching is reported as well.
bool SegmentsCross(Vector2 p1, Vector2 p2, Vector2 q1, Vector2 q2) {
    float d1 = Turn(q1, q2, p1), d2 = Turn(q1, q2, p2), d3 = Turn(p1, p2, q1), d4 = Turn(p1, p2, q2);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
    auto onSegment = [](Vector2 a, Vector2 b, Vector2 p, float d) {
        return d == 0 && p.x >= std::min(a.x, b.x) && p.x <= std::max(a.x, b.x) &&
               p.y >= std::min(a.y, b.y) && p.y <= std::max(a.y, b.y);
    };
    return onSegment(q1, q2, p1, d1) || onSegment(q1, q2, p2, d2) || onSegment(p1, p2, q1, d3) ||
           onSegment(p1, p2, q2, d4);
}

bool SelfIntersects(const std::vector<Vector2>& p) {
    std::size_t n = p.size();
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            // Neighbouring edges share a point by construction.
            if (j == i + 1 || (i == 0 && j == n - 1)) continue;
            if (SegmentsCross(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n])) return true;
        }
    }
    return false;
}

template <class Polygon>
bool IsConvex(const Polygon& p) {
    std::size_t n = p.size();
    for (std::size_t i = 0; i < n; ++i)
        if (Turn(p[(i + n - 1) % n], p[i], p[(i + 1) % n]) < 0) return false;
    return true;
}

// A piece as indices into the welded outline; no piece ever has more than MAX_VERTICES.
struct IndexPiece {
    std::array<int, ConvexPiece::MAX_VERTICES> at{};
    std::size_t n = 0;
    std::size_t size() const { return n; }
    int operator[](std::size_t i) const { return at[i]; }
    void Clear() { n = 0; }
    void PushBack(int k) {
        assert(n < at.size());
        at[n++] = k;
    }
};

bool InTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    // Points on an edge count as inside, so an ear never swallows a touching vertex.
    return Turn(a, b, p) >= 0 && Turn(b, c, p) >= 0 && Turn(c, a, p) >= 0;
}

}  // namespace

void ConvexPiece::Assign(const Vector2* first, std::size_t count) {
    assert(count <= static_cast<std::size_t>(MAX_VERTICES));
    _count = std::min(count, static_cast<std::size_t>(MAX_VERTICES));
    std::copy(first, first + _count, _points.begin());
}

float ConvexDecomposition::SignedArea(std::span<const Vector2> polygon) {
    float twice = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i)
        twice += Cross(polygon[i], polygon[(i + 1) % polygon.size()]);
    return twice / 2;
}

bool ConvexDecomposition::Decompose(const std::vector<Vector2>& outline, std::vector<ConvexPiece>& pieces,
                                    std::string& error) {
    // Scratch kept per thread, pieces held by value and `pieces` reserved to the most this many
    // points can give: a collider that is built again (a pooled pane rejoining the world in
    // another pose, which may split into more pieces) allocates nothing.
    static thread_local std::vector<Vector2> pts;
    static thread_local std::vector<int> ring;
    static thread_local std::vector<IndexPiece> polys;
    static thread_local ConvexPiece candidate;
    static thread_local IndexPiece joined;
    pieces.clear();
    pieces.reserve(MaxPieces(outline.size()));
    auto emit = [&](const Vector2* first, std::size_t count) { pieces.emplace_back().Assign(first, count); };
    auto fail = [&](const char* why) {
        pieces.clear();
        error = why;
        return false;
    };
    const float weld2 = WELD_DISTANCE * WELD_DISTANCE;
    pts.clear();
    for (Vector2 p : outline) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return fail("outline has a non-finite point");
        if (pts.empty() || (p - pts.back()).sqrMagnitude() > weld2) pts.push_back(p);
    }
    while (pts.size() > 1 && (pts.front() - pts.back()).sqrMagnitude() <= weld2)
        pts.pop_back();
    for (bool removed = true; removed && pts.size() >= 3;) {
        removed = false;
        for (std::size_t i = 0; i < pts.size(); ++i) {
            std::size_t n = pts.size();
            if (Straight(pts[(i + n - 1) % n], pts[i], pts[(i + 1) % n])) {
                pts.erase(pts.begin() + static_cast<std::ptrdiff_t>(i));
                removed = true;
                break;
            }
        }
    }
    if (pts.size() < 3) return fail("degenerate outline: fewer than 3 distinct points");
    if (SelfIntersects(pts)) return fail("outline edges cross each other");
    float area = SignedArea(pts);
    if (std::fabs(area) < MIN_AREA) return fail("degenerate outline: zero area");
    if (area < 0) std::reverse(pts.begin(), pts.end());
    if (IsConvex(pts) && static_cast<int>(pts.size()) <= MAX_VERTICES) {
        emit(pts.data(), pts.size());
        return true;
    }

    // Ear clipping over indices into pts; polys[0, count) are the pieces so far.
    ring.resize(pts.size());
    for (std::size_t i = 0; i < ring.size(); ++i)
        ring[i] = static_cast<int>(i);
    polys.reserve(MaxPieces(pts.size()));
    std::size_t count = 0;
    auto next = [&]() -> IndexPiece& {
        if (count == polys.size()) polys.emplace_back();
        IndexPiece& piece = polys[count++];
        piece.Clear();
        return piece;
    };
    while (ring.size() > 3) {
        std::size_t m = ring.size();
        bool clipped = false;
        for (std::size_t i = 0; i < m && !clipped; ++i) {
            int a = ring[(i + m - 1) % m], b = ring[i], c = ring[(i + 1) % m];
            if (Turn(pts[a], pts[b], pts[c]) <= 0) continue;
            bool empty = true;
            for (int k : ring) {
                if (k == a || k == b || k == c) continue;
                if (InTriangle(pts[k], pts[a], pts[b], pts[c])) {
                    empty = false;
                    break;
                }
            }
            if (!empty) continue;
            IndexPiece& ear = next();
            ear.PushBack(a), ear.PushBack(b), ear.PushBack(c);
            ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
        }
        if (!clipped) return fail("outline cannot be split into convex pieces");
    }
    IndexPiece& last = next();
    for (int k : ring)
        last.PushBack(k);

    // Merge neighbours across a shared edge while the result stays convex and small enough.
    auto toPoints = [&](const IndexPiece& poly) -> const ConvexPiece& {
        candidate.Clear();
        for (std::size_t k = 0; k < poly.size(); ++k)
            candidate.PushBack(pts[static_cast<std::size_t>(poly[k])]);
        return candidate;
    };
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < count && !merged; ++i) {
            for (std::size_t j = i + 1; j < count && !merged; ++j) {
                const IndexPiece& p = polys[i];
                const IndexPiece& q = polys[j];
                if (p.size() + q.size() - 2 > static_cast<std::size_t>(MAX_VERTICES)) continue;
                for (std::size_t e = 0; e < p.size() && !merged; ++e) {
                    int u = p[e], v = p[(e + 1) % p.size()];
                    for (std::size_t f = 0; f < q.size(); ++f) {
                        if (q[f] != v || q[(f + 1) % q.size()] != u) continue;
                        joined.Clear();
                        for (std::size_t k = 1; k <= p.size(); ++k)
                            joined.PushBack(p[(e + k) % p.size()]);  // v ... u
                        for (std::size_t k = 2; k < q.size(); ++k)
                            joined.PushBack(q[(f + k) % q.size()]);  // after u ... before v
                        if (IsConvex(toPoints(joined))) {
                            polys[i] = joined;
                            // The merged-away piece moves past the end, the rest keeping their order.
                            std::rotate(polys.begin() + static_cast<std::ptrdiff_t>(j),
                                        polys.begin() + static_cast<std::ptrdiff_t>(j) + 1,
                                        polys.begin() + static_cast<std::ptrdiff_t>(count));
                            --count;
                            merged = true;
                        }
                        break;
                    }
                }
            }
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        const ConvexPiece& piece = toPoints(polys[i]);
        if (SignedArea(piece) >= MIN_AREA) emit(piece.begin(), piece.size());
    }
    if (pieces.empty()) return fail("degenerate outline: zero area");
    return true;
}

}  // namespace engine
