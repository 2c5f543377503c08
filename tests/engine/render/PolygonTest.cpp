/*
 * Checks triangulation, signed area and point containment on small outlines with known answers. A
 * triangulation is judged by the summed area of its triangles, not by which triangles they are, so
 * another way of cutting the same outline still passes. Degenerate outlines cover the failure
 * result, and an L covers points in a notch.
 */
#include "engine/render/Polygon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using engine::Polygon;
using engine::Vector2;

// Takes half the absolute cross product of two edges: (0,0), (10,0), (0,10) gives |10 * 10 - 0 *
// 0| / 2 = 50. i is the position in t of a triangle's first index, so t needs entries up to i + 2.
float TriangleArea(const std::vector<Vector2>& p, const std::vector<int>& t, std::size_t i) {
    Vector2 a = p[static_cast<std::size_t>(t[i])], b = p[static_cast<std::size_t>(t[i + 1])],
            c = p[static_cast<std::size_t>(t[i + 2])];
    return std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2;
}

struct Shape {
    const char* name;
    std::vector<Vector2> points;
    float area;
};

TEST(PolygonTest, TriangulationCoversTheAreaInEitherWinding) {
    // The arrow is a triangle of area 50 less a notch of 10 * 3 / 2 = 15, hence 35.
    const std::vector<Shape> shapes = {
        {"triangle", {{0, 0}, {10, 0}, {0, 10}}, 50},
        {"square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 100},
        {"L", {{0, 0}, {60, 0}, {60, 20}, {20, 20}, {20, 60}, {0, 60}}, 60 * 20 + 40 * 20},
        {"arrow", {{0, 0}, {10, 5}, {0, 10}, {3, 5}}, 35},
        {"collinear and repeated", {{0, 0}, {5, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}}, 100},
    };
    for (const Shape& shape : shapes) {
        for (bool reversed : {false, true}) {
            std::vector<Vector2> points = shape.points;
            if (reversed) std::reverse(points.begin(), points.end());
            std::vector<int> triangles;
            EXPECT_TRUE(Polygon::Triangulate(points, triangles)) << shape.name;
            ASSERT_EQ(triangles.size() % 3, 0u);
            float sum = 0;
            for (std::size_t i = 0; i < triangles.size(); i += 3)
                sum += TriangleArea(points, triangles, i);
            EXPECT_NEAR(sum, shape.area, 1e-3) << shape.name << (reversed ? " reversed" : "");
            // Reversing the points flips the sign of a signed area, so only its size is compared.
            EXPECT_NEAR(std::fabs(Polygon::SignedArea(points)), shape.area, 1e-3) << shape.name;
        }
    }
}

TEST(PolygonTest, DegenerateOutlinesFailSoftly) {
    std::vector<int> triangles;
    EXPECT_FALSE(Polygon::Triangulate(std::vector<Vector2>{{0, 0}, {1, 1}}, triangles));
    EXPECT_FALSE(Polygon::Triangulate(std::vector<Vector2>{{0, 0}, {1, 1}, {2, 2}}, triangles));
    EXPECT_TRUE(triangles.empty());
    // A bow tie is not a simple outline; whatever the verdict, it ends and leaves triangles to draw.
    Polygon::Triangulate(std::vector<Vector2>{{0, 0}, {10, 10}, {10, 0}, {0, 10}}, triangles);
    EXPECT_FALSE(triangles.empty());
    EXPECT_EQ(triangles.size() % 3, 0u);
}

TEST(PolygonTest, ContainsFollowsTheConcaveOutline) {
    const std::vector<Vector2> l = {{0, 0}, {60, 0}, {60, 20}, {20, 20}, {20, 60}, {0, 60}};
    EXPECT_TRUE(Polygon::Contains(l, {10, 50}));
    EXPECT_TRUE(Polygon::Contains(l, {50, 10}));
    // (40, 40) is within the 60 by 60 bounding box but in the notch of the L.
    EXPECT_FALSE(Polygon::Contains(l, {40, 40}));
    EXPECT_FALSE(Polygon::Contains(l, {-1, 10}));
}

}  // namespace
