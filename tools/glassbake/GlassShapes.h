#pragma once
// Pane shapes as authored in content/glass/shapes.json, turned into outlines and hole positions
// (canvas units, centred on the shape's bounding box, y up). Shared by the pane baker and the
// floor generator so both see the same geometry.

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace glassbake {

struct Point {
    double x = 0;
    double y = 0;
};
using Polygon = std::vector<Point>;

struct GlassShape {
    int id = 0;
    std::string name;
    Polygon outline;           // counter-clockwise, simple (may be concave)
    std::vector<Point> holes;  // in hole order
    double width = 0;
    double height = 0;
};

// Radius a screw needs around its hole inside the plate (canvas units).
constexpr double HOLE_CLEARANCE = 24;
// Size of a hole image (canvas units).
constexpr double HOLE_SIZE = 40;
// Baked pane art ("GlassArt/glass-plate-{id}", "GlassArt/glass-border-{id}"): pixels per canvas
// unit (one: texel for pixel on the 720-wide reference screen; larger screens magnify it with
// filtering), and a transparent margin (canvas units) around the bounding box so the smooth edge
// and texture filtering never reach the image's edge.
constexpr double ART_SCALE = 1.0;
constexpr double ART_MARGIN = 2;
// Width of the rim drawn along the outline (canvas units).
constexpr double BORDER_WIDTH = 6;

// Reads and validates every shape; raises std::runtime_error naming the shape and the fault.
std::vector<GlassShape> LoadShapes(const std::filesystem::path& file);
std::vector<GlassShape> ShapesFromJson(const nlohmann::json& root);

// Geometry helpers.
double SignedArea(const Polygon& p);
bool Contains(const Polygon& p, Point q);
double DistanceToEdges(const Polygon& p, Point q);
// Smallest distance between two polygons; 0 when they overlap or touch.
double Distance(const Polygon& a, const Polygon& b);
// Scale (flips), then rotate by degrees, then move.
Point Transform(Point p, double angleDeg, bool xFlip, bool yFlip, Point offset);
Polygon Transform(const Polygon& p, double angleDeg, bool xFlip, bool yFlip, Point offset);

}  // namespace glassbake
