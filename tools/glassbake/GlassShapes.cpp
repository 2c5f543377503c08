/*
 * Turns a JSON list of pane shapes into checked, centred polygons and supplies the plane geometry
 * for placing them. LoadShapes parses the file and passes it to ShapesFromJson, which builds each
 * outline by kind, removes repeated corners, winds it counter-clockwise and centres it together
 * with its holes. Hole clearance is tested last, on the final rounded outline. Polygons are corner
 * lists whose last corner joins the first. The first bad shape throws, so a caller gets the whole
 * list or none of it.
 */
#include "GlassShapes.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>

namespace glassbake {

using nlohmann::json;

namespace {

constexpr double PI = 3.14159265358979323846;

// Joins four quarter circles, each with segments + 1 points; the straight sides arise between
// them. The radius is cut to half the shorter side, so a 40 by 20 plate asked for 50 gets 10. A
// radius of zero or less gives plain corners.
Polygon RoundedRect(double w, double h, double r, int segments) {
    r = std::min({r, w / 2, h / 2});
    Polygon p;
    if (r <= 0) return {{w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}, {-w / 2, -h / 2}};
    // Corner centres counter-clockwise from the bottom right.
    Point centres[] = {
        {w / 2 - r, -h / 2 + r}, {w / 2 - r, h / 2 - r}, {-w / 2 + r, h / 2 - r}, {-w / 2 + r, -h / 2 + r}};
    for (int c = 0; c < 4; ++c) {
        // Corner 0, at the bottom right, sweeps from -90 to 0 degrees and each next one starts 90
        // further on. This must match the order of the centres above, or the outline crosses
        // itself.
        double start = -PI / 2 + c * PI / 2;
        for (int s = 0; s <= segments; ++s) {
            double a = start + (PI / 2) * s / segments;
            p.push_back({centres[c].x + r * std::cos(a), centres[c].y + r * std::sin(a)});
        }
    }
    return p;
}

// The first corner lies at rotationDeg and the rest follow counter-clockwise. Four sides with
// radius 10 and rotation 90 give (0, 10), (-10, 0), (0, -10) and (10, 0).
Polygon Regular(int sides, double radius, double rotationDeg) {
    Polygon p;
    for (int i = 0; i < sides; ++i) {
        double a = rotationDeg * PI / 180 + 2 * PI * i / sides;
        p.push_back({radius * std::cos(a), radius * std::sin(a)});
    }
    return p;
}

// Walks the outer edge forwards and the inner edge backwards, so the two join into one closed
// band. Walking both the same way would make the ends cross.
Polygon Arc(double inner, double outer, double fromDeg, double toDeg, int segments) {
    Polygon p;
    for (int i = 0; i <= segments; ++i) {
        double a = (fromDeg + (toDeg - fromDeg) * i / segments) * PI / 180;
        p.push_back({outer * std::cos(a), outer * std::sin(a)});
    }
    for (int i = segments; i >= 0; --i) {
        double a = (fromDeg + (toDeg - fromDeg) * i / segments) * PI / 180;
        p.push_back({inner * std::cos(a), inner * std::sin(a)});
    }
    return p;
}

double Num(const json& j, const char* name, const std::string& where) {
    if (!j.contains(name) || !j[name].is_number())
        throw std::runtime_error(where + ": needs number \"" + name + "\"");
    return j[name].get<double>();
}

Point ToPoint(const json& j, const std::string& where) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
        throw std::runtime_error(where + ": a point is [x, y]");
    return {j[0].get<double>(), j[1].get<double>()};
}

// t is the place of the nearest point along the segment, clamped to its ends. From (0, 0) to (10,
// 0), the point (5, 3) gives t = 0.5 and distance 3; the point (14, 3) gives 1.4, clamped to 1,
// and distance 5. A segment of zero length counts as the point a.
double SegmentDistance(Point p, Point a, Point b) {
    double dx = b.x - a.x, dy = b.y - a.y;
    double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0;
    double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
    return std::sqrt(ex * ex + ey * ey);
}

// Positive when b lies to the left of the line from o to a, negative to the right, and zero when
// the three are in line.
double Cross(Point o, Point a, Point b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Each segment's ends must lie on different sides of the other's line. Zero counts with the
// negative side, so segments on one common line give four zeros and do not count as crossing.
bool SegmentsCross(Point a, Point b, Point c, Point d) {
    double d1 = Cross(c, d, a), d2 = Cross(c, d, b), d3 = Cross(a, b, c), d4 = Cross(a, b, d);
    return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0));
}

bool SelfIntersects(const Polygon& p) {
    std::size_t n = p.size();
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            // Neighbouring edges share a corner and are not tested, and that includes the last
            // edge with the first.
            if (j == i + 1 || (i == 0 && j == n - 1)) continue;
            if (SegmentsCross(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n])) return true;
        }
    }
    return false;
}

}  // namespace

// Positive for counter-clockwise corners, negative for clockwise. The square (0, 0), (1, 0), (1,
// 1), (0, 1) sums to 2 and gives 1.
double SignedArea(const Polygon& p) {
    double a = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Point& u = p[i];
        const Point& v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return a / 2;
}

// Counts the edges that a ray from q towards larger x crosses; an odd count means inside. The test
// on y comes first and also rules out horizontal edges, for which the division below would be by
// zero.
bool Contains(const Polygon& p, Point q) {
    bool inside = false;
    for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        if ((p[i].y > q.y) != (p[j].y > q.y) &&
            q.x < (p[j].x - p[i].x) * (q.y - p[i].y) / (p[j].y - p[i].y) + p[i].x)
            inside = !inside;
    }
    return inside;
}

double DistanceToEdges(const Polygon& p, Point q) {
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < p.size(); ++i)
        best = std::min(best, SegmentDistance(q, p[i], p[(i + 1) % p.size()]));
    return best;
}

// Crossing edges are ruled out first; after that, one polygon can only lie wholly inside or wholly
// outside the other, so testing a single corner of each is enough. For separate polygons the
// shortest gap has a corner at one end at least, hence both loops. Neither polygon may be empty.
double Distance(const Polygon& a, const Polygon& b) {
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < b.size(); ++j)
            if (SegmentsCross(a[i], a[(i + 1) % a.size()], b[j], b[(j + 1) % b.size()])) return 0;
    if (Contains(a, b[0]) || Contains(b, a[0])) return 0;
    double best = std::numeric_limits<double>::infinity();
    for (const auto& q : a)
        best = std::min(best, DistanceToEdges(b, q));
    for (const auto& q : b)
        best = std::min(best, DistanceToEdges(a, q));
    return best;
}

// Flips first, then rotates about the origin, then shifts. The point (10, 0) turned by 90 with
// offset (5, 5) lands on (5, 15); with xFlip it lands on (5, -5). Another order would give other
// places.
Point Transform(Point p, double angleDeg, bool xFlip, bool yFlip, Point offset) {
    double x = xFlip ? -p.x : p.x, y = yFlip ? -p.y : p.y;
    double a = angleDeg * PI / 180, c = std::cos(a), s = std::sin(a);
    return {c * x - s * y + offset.x, s * x + c * y + offset.y};
}

Polygon Transform(const Polygon& p, double angleDeg, bool xFlip, bool yFlip, Point offset) {
    Polygon out;
    out.reserve(p.size());
    for (const auto& q : p)
        out.push_back(Transform(q, angleDeg, xFlip, yFlip, offset));
    // A single flip reverses the winding; keep it counter-clockwise.
    if (xFlip != yFlip) std::reverse(out.begin(), out.end());
    return out;
}

std::vector<GlassShape> ShapesFromJson(const json& root) {
    if (!root.is_object() || !root.contains("shapes") || !root["shapes"].is_array())
        throw std::runtime_error("shapes file: needs an object with an array \"shapes\"");
    std::vector<GlassShape> out;
    std::set<int> ids;
    for (const auto& s : root["shapes"]) {
        GlassShape shape;
        if (!s.contains("id") || !s["id"].is_number_integer())
            throw std::runtime_error("shape without integer id");
        shape.id = s["id"].get<int>();
        shape.name = s.value("name", "");
        std::string where = "shape " + std::to_string(shape.id) + " (" + shape.name + ")";
        if (shape.id <= 0) throw std::runtime_error(where + ": ids start at 1");
        if (!ids.insert(shape.id).second) throw std::runtime_error(where + ": duplicate id");
        std::string kind = s.value("kind", "");
        if (kind == "rect") {
            shape.outline = RoundedRect(Num(s, "w", where), Num(s, "h", where), s.value("r", 12.0), 4);
        } else if (kind == "bar") {
            double h = Num(s, "h", where);
            // A radius of half the height makes the short ends half circles when the bar is wider
            // than high. The two arcs of an end then meet in one point, which the cleaning below
            // reduces to a single corner.
            shape.outline = RoundedRect(Num(s, "w", where), h, h / 2, 6);
        } else if (kind == "regular") {
            shape.outline = Regular(static_cast<int>(Num(s, "sides", where)), Num(s, "radius", where),
                                    s.value("rotation", 90.0));
        } else if (kind == "disc") {
            // A polygon of 32 sides stands in for the circle. Its edges run slightly inside it, by
            // about 0.5 for a radius of 100.
            shape.outline = Regular(32, Num(s, "radius", where), 0);
        } else if (kind == "arc") {
            shape.outline = Arc(Num(s, "inner", where), Num(s, "outer", where), Num(s, "from", where),
                                Num(s, "to", where), static_cast<int>(s.value("segments", 12)));
        } else if (kind == "polygon") {
            if (!s.contains("points") || !s["points"].is_array())
                throw std::runtime_error(where + ": needs points");
            for (const auto& p : s["points"])
                shape.outline.push_back(ToPoint(p, where));
        } else {
            throw std::runtime_error(where + ": unknown kind \"" + kind + "\"");
        }
        // Drop repeated corners (rounded ends meet where two arcs touch).
        Polygon clean;
        // Compares with the last corner kept, not the last one read, so a run of tiny steps cannot
        // slip through unthinned.
        for (const auto& q : shape.outline) {
            if (clean.empty() || std::hypot(q.x - clean.back().x, q.y - clean.back().y) > 0.01)
                clean.push_back(q);
        }
        // The outline is closed, so its end is compared with its start as well. A repeat left
        // there would be an edge of almost no length, and edges that only touch would no longer
        // count as neighbours in the crossing test.
        while (clean.size() > 1 &&
               std::hypot(clean.front().x - clean.back().x, clean.front().y - clean.back().y) <= 0.01)
            clean.pop_back();
        shape.outline = std::move(clean);
        if (shape.outline.size() < 3) throw std::runtime_error(where + ": fewer than 3 corners");
        // Accepts corners listed in either direction, as well as arcs given from a larger to a
        // smaller angle, and leaves every outline counter-clockwise.
        if (SignedArea(shape.outline) < 0) std::reverse(shape.outline.begin(), shape.outline.end());
        if (SelfIntersects(shape.outline)) throw std::runtime_error(where + ": the outline crosses itself");
        if (!s.contains("holes") || !s["holes"].is_array()) throw std::runtime_error(where + ": needs holes");
        for (const auto& h : s["holes"])
            shape.holes.push_back(ToPoint(h, where));
        if (shape.holes.empty() || shape.holes.size() > 4)
            throw std::runtime_error(where + ": needs 1 to 4 holes");
        // Centre everything on the bounding box, so rotation in a floor turns about the middle.
        double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
        for (const auto& p : shape.outline) {
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        }
        // An outline from (0, 0) to (80, 40) has its centre at (40, 20), so its first corner moves
        // to (-40, -20).
        Point c{(minX + maxX) / 2, (minY + maxY) / 2};
        for (auto& p : shape.outline)
            p = {std::round((p.x - c.x) * 10) / 10, std::round((p.y - c.y) * 10) / 10};
        // Holes move by the same offset as the outline, so they keep their place on the plate.
        // Only the outline is rounded to tenths.
        for (auto& p : shape.holes)
            p = {p.x - c.x, p.y - c.y};
        shape.width = maxX - minX;
        shape.height = maxY - minY;
        for (std::size_t i = 0; i < shape.holes.size(); ++i) {
            const Point& h = shape.holes[i];
            // Both tests are needed: the distance to the edges has no sign, so a hole far outside
            // the plate would pass the second one alone.
            if (!Contains(shape.outline, h) || DistanceToEdges(shape.outline, h) < HOLE_CLEARANCE)
                throw std::runtime_error(where + ": hole " + std::to_string(i) + " needs " +
                                         std::to_string(static_cast<int>(HOLE_CLEARANCE)) +
                                         " units of plate around it");
            // Twice the clearance between centres keeps the clear circles of two holes from
            // overlapping.
            for (std::size_t j = 0; j < i; ++j) {
                if (std::hypot(h.x - shape.holes[j].x, h.y - shape.holes[j].y) < 2 * HOLE_CLEARANCE)
                    throw std::runtime_error(where + ": holes " + std::to_string(j) + " and " +
                                             std::to_string(i) + " are too close");
            }
        }
        out.push_back(std::move(shape));
    }
    // Sorted by id, so the result does not depend on the order in the file.
    std::sort(out.begin(), out.end(), [](const GlassShape& a, const GlassShape& b) { return a.id < b.id; });
    return out;
}

std::vector<GlassShape> LoadShapes(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    json root;
    // Adds the file name to parse errors, which do not carry it themselves.
    try {
        root = json::parse(in);
    } catch (const json::exception& e) {
        throw std::runtime_error(file.string() + ": " + e.what());
    }
    return ShapesFromJson(root);
}

}  // namespace glassbake
