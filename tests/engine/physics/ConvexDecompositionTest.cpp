#include "engine/physics/ConvexDecomposition.h"

#include <gtest/gtest.h>

#include <cmath>

using engine::ConvexDecomposition;
using engine::Vector2;

namespace {

struct Outline {
    const char* name;
    std::vector<Vector2> points;
    std::size_t minPieces;
};

float Turn(Vector2 a, Vector2 b, Vector2 c) {
    return (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
}

TEST(ConvexDecompositionTest, PiecesAreConvexSmallAndCoverTheOutline) {
    std::vector<Vector2> star;
    for (int i = 0; i < 10; ++i) {
        float r = i % 2 ? 40.0f : 100.0f, a = static_cast<float>(i) * 3.14159265f / 5;
        star.push_back({r * std::cos(a), r * std::sin(a)});
    }
    std::vector<Vector2> circle12;
    for (int i = 0; i < 12; ++i)
        circle12.push_back({50 * std::cos(i * 0.5235988f), 50 * std::sin(i * 0.5235988f)});
    const Outline cases[] = {
        {"square", {{0, 0}, {100, 0}, {100, 100}, {0, 100}}, 1},
        {"clockwise L", {{0, 0}, {0, 200}, {50, 200}, {50, 50}, {150, 50}, {150, 0}}, 2},
        {"U", {{0, 0}, {150, 0}, {150, 100}, {100, 100}, {100, 40}, {50, 40}, {50, 100}, {0, 100}}, 3},
        {"star", star, 5},
        {"12-gon", circle12, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<Vector2>> pieces;
        std::string error;
        ASSERT_TRUE(ConvexDecomposition::Decompose(c.points, pieces, error)) << error;
        EXPECT_GE(pieces.size(), c.minPieces);
        float total = 0;
        for (const auto& p : pieces) {
            ASSERT_GE(p.size(), 3u);
            ASSERT_LE(p.size(), 8u);
            for (std::size_t i = 0; i < p.size(); ++i)
                EXPECT_GE(Turn(p[i], p[(i + 1) % p.size()], p[(i + 2) % p.size()]), 0) << "piece not convex";
            total += ConvexDecomposition::SignedArea(p);
        }
        EXPECT_NEAR(total, std::fabs(ConvexDecomposition::SignedArea(c.points)), 0.01f);
    }
}

TEST(ConvexDecompositionTest, RejectsDegenerateAndCrossingOutlines) {
    const std::pair<const char*, std::vector<Vector2>> cases[] = {
        {"fewer than 3 distinct points", {{0, 0}, {10, 10}}},
        {"fewer than 3 distinct points", {{0, 0}, {0, 0}, {10, 10}, {10.1f, 10}}},
        {"fewer than 3 distinct points", {{0, 0}, {50, 50}, {100, 100}}},  // collinear
        {"zero area", {{0, 0}, {1, 0}, {0.5f, 0.15f}}},
        {"cross", {{0, 0}, {100, 100}, {100, 0}, {0, 100}}},  // bow tie
    };
    for (const auto& [reason, points] : cases) {
        std::vector<std::vector<Vector2>> pieces;
        std::string error;
        EXPECT_FALSE(ConvexDecomposition::Decompose(points, pieces, error)) << reason;
        EXPECT_NE(error.find(reason), std::string::npos) << error;
        EXPECT_TRUE(pieces.empty());
    }
}

TEST(ConvexDecompositionTest, ReusedPiecesMatchAFreshDecomposition) {
    // One vector of pieces taken through shapes with more, fewer and no pieces: each result is
    // exactly what a fresh vector gets, with nothing left over from the shape before.
    std::vector<Vector2> star;
    for (int i = 0; i < 10; ++i) {
        float r = i % 2 ? 40.0f : 100.0f, a = static_cast<float>(i) * 3.14159265f / 5;
        star.push_back({r * std::cos(a), r * std::sin(a)});
    }
    const std::vector<Vector2> square = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    const std::vector<Vector2> u = {{0, 0},    {150, 0}, {150, 100}, {100, 100},
                                    {100, 40}, {50, 40}, {50, 100},  {0, 100}};
    const std::vector<Vector2> bowTie = {{0, 0}, {100, 100}, {100, 0}, {0, 100}};
    const std::vector<Vector2>* order[] = {&star, &square, &u, &bowTie, &star, &u, &square, &star};
    std::vector<std::vector<Vector2>> reused;
    for (const auto* outline : order) {
        std::vector<std::vector<Vector2>> fresh;
        std::string freshError, reusedError;
        bool freshOk = ConvexDecomposition::Decompose(*outline, fresh, freshError);
        bool reusedOk = ConvexDecomposition::Decompose(*outline, reused, reusedError);
        ASSERT_EQ(freshOk, reusedOk);
        EXPECT_EQ(freshError, reusedError);
        ASSERT_EQ(fresh.size(), reused.size());
        for (std::size_t i = 0; i < fresh.size(); ++i) {
            ASSERT_EQ(fresh[i].size(), reused[i].size()) << "piece " << i;
            for (std::size_t k = 0; k < fresh[i].size(); ++k) {
                EXPECT_EQ(fresh[i][k].x, reused[i][k].x);
                EXPECT_EQ(fresh[i][k].y, reused[i][k].y);
            }
        }
    }
}

}  // namespace
