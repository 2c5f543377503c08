#include "engine/physics/ConvexDecomposition.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

using engine::ConvexDecomposition;
using engine::ConvexPiece;
using engine::Vector2;

namespace {

struct Outline {
    const char* name;
    std::vector<Vector2> points;
    std::size_t minPieces;
};

// Cross product of the edges a to b and b to c: positive for a left turn, zero when the points are
// in line, negative for a right turn.
float Turn(Vector2 a, Vector2 b, Vector2 c) {
    return (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
}

// Outlines a game gives its panes, in poses made of exact rotations (Pythagorean cosines and
// sines), mirroring and placement: the same outline splits differently in different poses.
std::vector<std::vector<Vector2>> PinnedOutlines() {
    return {
        {{0, 0}, {100, 0}, {100, 100}, {0, 100}},
        {{0, 0}, {0, 200}, {50, 200}, {50, 50}, {150, 50}, {150, 0}},
        {{0, 0}, {150, 0}, {150, 100}, {100, 100}, {100, 40}, {50, 40}, {50, 100}, {0, 100}},
        {{-90, -30}, {90, -30}, {90, 30}, {20, 30}, {0, 10}, {-20, 30}, {-90, 30}},
        {{100, 0},
         {32, 24},
         {31, 95},
         {-12, 38},
         {-81, 59},
         {-40, 0},
         {-81, -59},
         {-12, -38},
         {31, -95},
         {32, -24}},
        {{0, 0},
         {240, 0},
         {240, 60},
         {210, 20},
         {180, 60},
         {150, 20},
         {120, 60},
         {90, 20},
         {60, 60},
         {30, 20},
         {0, 60}},
        {{-100, -50}, {100, -50}, {100, 50}, {50, 50}, {50, 0}, {-50, 0}, {-50, 50}, {-100, 50}},
    };
}

std::vector<std::vector<Vector2>> PinnedPoses(const std::vector<Vector2>& outline) {
    const Vector2 turns[] = {{1, 0},
                             {0.6f, 0.8f},
                             {-0.8f, 0.6f},
                             {5.0f / 13, 12.0f / 13},
                             {-12.0f / 13, -5.0f / 13},
                             {8.0f / 17, -15.0f / 17},
                             {0.28f, 0.96f}};
    std::vector<std::vector<Vector2>> poses;
    for (Vector2 t : turns)
        for (float mirror : {1.0f, -1.0f})
            for (Vector2 at : {Vector2{0, 0}, Vector2{275.5f, -130.25f}}) {
                std::vector<Vector2>& pose = poses.emplace_back();
                for (Vector2 p : outline)
                    pose.push_back(
                        {t.x * mirror * p.x - t.y * p.y + at.x, t.y * mirror * p.x + t.x * p.y + at.y});
            }
    return poses;
}

// The pieces, bit for bit, folded into a running FNV-1a hash.
template <class Pieces>
std::uint64_t Fold(std::uint64_t h, bool ok, const Pieces& pieces) {
    auto mix = [&](std::uint32_t word) {
        for (int b = 0; b < 4; ++b)
            h = (h ^ ((word >> (8 * b)) & 0xffu)) * 1099511628211ull;
    };
    mix(ok ? 1u : 0u);
    mix(static_cast<std::uint32_t>(pieces.size()));
    for (const auto& piece : pieces) {
        mix(static_cast<std::uint32_t>(piece.size()));
        for (const Vector2& p : piece)
            mix(std::bit_cast<std::uint32_t>(p.x)), mix(std::bit_cast<std::uint32_t>(p.y));
    }
    return h;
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
        std::vector<ConvexPiece> pieces;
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
        std::vector<ConvexPiece> pieces;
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
    std::vector<ConvexPiece> reused;
    for (const auto* outline : order) {
        std::vector<ConvexPiece> fresh;
        std::string freshError, reusedError;
        bool freshOk = ConvexDecomposition::Decompose(*outline, fresh, freshError);
        bool reusedOk = ConvexDecomposition::Decompose(*outline, reused, reusedError);
        ASSERT_EQ(freshOk, reusedOk);
        // Room for any pose of an outline with as many points, so a collider's fixtures can be
        // reserved from it.
        EXPECT_GE(fresh.capacity(), ConvexDecomposition::MaxPieces(outline->size()));
        EXPECT_GE(reused.capacity(), ConvexDecomposition::MaxPieces(outline->size()));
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

TEST(ConvexDecompositionTest, PosedOutlinesSplitIntoThePinnedPieces) {
    // Bodies are built from these pieces, so the simulation and the games played on it depend on
    // every bit of them: a change to the splitting shows here first. One vector of pieces serves
    // every pose (more pieces, then fewer, then more) and gives what fresh vectors give.
    constexpr std::uint64_t PINNED = 13945831383544366324ull;
    std::uint64_t fresh = 14695981039346656037ull, reused = fresh;
    std::vector<ConvexPiece> kept;
    for (const auto& outline : PinnedOutlines()) {
        for (const auto& pose : PinnedPoses(outline)) {
            std::vector<ConvexPiece> pieces;
            std::string error;
            bool ok = ConvexDecomposition::Decompose(pose, pieces, error);
            fresh = Fold(fresh, ok, pieces);
            ok = ConvexDecomposition::Decompose(pose, kept, error);
            reused = Fold(reused, ok, kept);
        }
    }
    EXPECT_EQ(fresh, PINNED) << "pieces hash " << fresh;
    EXPECT_EQ(reused, fresh);
}

}  // namespace
