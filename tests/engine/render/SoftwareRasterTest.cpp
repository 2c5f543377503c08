#include "engine/render/SoftwareRaster.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

using engine::SoftwareRaster;

struct Surface {
    explicit Surface(int w, int h)
        : s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888), SDL_FreeSurface) {}
    std::uint32_t At(int x, int y) const {
        return reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) +
                                                      y * s->pitch)[x];
    }
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> s;
};

SDL_Vertex V(float x, float y, SDL_Color c = {255, 255, 255, 128}, float u = 0, float v = 0) {
    return {{x, y}, c, {u, v}};
}

TEST(SoftwareRasterTest, TrianglesOfOneMeshMeetWithoutGapsOrDoubleBlending) {
    // A fan over a hexagon at half alpha over black: every pixel whose centre is inside is blended
    // exactly once, also on the edges the triangles share.
    Surface target(64, 64);
    SoftwareRaster raster(target.s.get(), 1);
    raster.Clear(0, 0, 0, 255);
    // The spokes run through pixel centres (horizontally and diagonally), where a wrong fill rule
    // draws a pixel twice or not at all.
    const std::vector<SDL_Vertex> fan = {V(32.5f, 32.5f), V(56.5f, 32.5f), V(44.5f, 20.5f), V(20.5f, 20.5f),
                                         V(8.5f, 32.5f),  V(20.5f, 44.5f), V(44.5f, 44.5f)};
    const std::vector<int> indices = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5, 0, 5, 6, 0, 6, 1};
    raster.DrawTriangles(fan, indices, nullptr);
    raster.Flush();
    const std::uint32_t once = target.At(32, 32);
    EXPECT_EQ(once, 0xFF808080u);
    int drawn = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const std::uint32_t p = target.At(x, y);
            ASSERT_TRUE(p == once || p == 0xFF000000u) << x << "," << y << " " << std::hex << p;
            drawn += p == once;
        }
    // The hexagon's area: 2 x 12 x (48 + 24) / 2 = 864 pixels, give or take its border.
    EXPECT_NEAR(drawn, 864, 30);
}

TEST(SoftwareRasterTest, BandsOnThreadsDrawTheSamePixelsAsOneThread) {
    auto draw = [](int threads) {
        Surface target(97, 301);
        SoftwareRaster raster(target.s.get(), threads);
        raster.Clear(10, 20, 30, 255);
        unsigned seed = 7;
        auto next = [&seed](int range) {
            seed = seed * 1103515245u + 12345u;
            return static_cast<float>((seed >> 16) % static_cast<unsigned>(range));
        };
        for (int i = 0; i < 200; ++i) {
            SDL_Color c{static_cast<Uint8>(next(256)), static_cast<Uint8>(next(256)),
                        static_cast<Uint8>(next(256)), static_cast<Uint8>(next(256))};
            std::vector<SDL_Vertex> tri = {V(next(120) - 10, next(320) - 10, c),
                                           V(next(120) - 10, next(320) - 10, c),
                                           V(next(120) - 10, next(320) - 10, c)};
            raster.DrawTriangles(tri, std::vector<int>{0, 1, 2}, nullptr);
        }
        raster.Flush();
        std::vector<std::uint32_t> pixels;
        for (int y = 0; y < 301; ++y)
            for (int x = 0; x < 97; ++x)
                pixels.push_back(target.At(x, y));
        return pixels;
    };
    EXPECT_EQ(draw(1), draw(4));
}

TEST(SoftwareRasterTest, VertexColoursFadeAcrossATriangle) {
    // A strip whose outer edge is transparent fades out: how meshes get soft edges.
    Surface target(40, 8);
    SoftwareRaster raster(target.s.get(), 1);
    raster.Clear(0, 0, 0, 255);
    const SDL_Color solid{255, 255, 255, 255}, clear{255, 255, 255, 0};
    const std::vector<SDL_Vertex> strip = {V(0, 0, solid), V(40, 0, clear), V(0, 8, solid), V(40, 8, clear)};
    raster.DrawTriangles(strip, std::vector<int>{0, 1, 2, 1, 3, 2}, nullptr);
    raster.Flush();
    int previous = 256;
    for (int x = 0; x < 40; x += 4) {
        const int red = static_cast<int>((target.At(x, 4) >> 16) & 255);
        EXPECT_LT(red, previous) << x;
        previous = red;
    }
    EXPECT_GT((target.At(0, 4) >> 16) & 255, 240u);
    EXPECT_LT((target.At(39, 4) >> 16) & 255, 12u);
}

}  // namespace
