#include "engine/render/PngEncoder.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Decodes with SDL_image (a real reader) into 0xAARRGGBB pixels.
std::vector<std::uint32_t> Decode(const std::vector<std::uint8_t>& png, int& w, int& h) {
    SDL_Surface* read = IMG_Load_RW(SDL_RWFromConstMem(png.data(), static_cast<int>(png.size())), 1);
    if (!read) return {};
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(read, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(read);
    w = argb->w, h = argb->h;
    std::vector<std::uint32_t> out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out.push_back(reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(argb->pixels) +
                                                           y * argb->pitch)[x]);
    SDL_FreeSurface(argb);
    return out;
}

TEST(PngEncoderTest, OpaqueAndTranslucentFramesComeBackExactly) {
    for (bool opaque : {true, false}) {
        SCOPED_TRACE(opaque ? "opaque" : "translucent");
        const int w = 37, h = 23, pitch = 40 * 4;  // rows with padding
        std::vector<std::uint32_t> rows(static_cast<std::size_t>(40 * h));
        std::vector<std::uint32_t> expected;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                std::uint32_t a = opaque ? 255 : static_cast<std::uint32_t>((x * 7 + y) % 256);
                std::uint32_t p = a << 24 | static_cast<std::uint32_t>(x * 6) << 16 |
                                  static_cast<std::uint32_t>(y * 11) << 8 |
                                  static_cast<std::uint32_t>((x ^ y) * 5);
                rows[static_cast<std::size_t>(y * 40 + x)] = p;
                expected.push_back(p);
            }
        std::vector<std::uint8_t> png;
        ASSERT_TRUE(engine::EncodePng(rows.data(), w, h, pitch, 1, png));
        EXPECT_EQ(png[25], opaque ? 2 : 6);  // IHDR colour type: RGB for an opaque frame
        int gotW = 0, gotH = 0;
        EXPECT_EQ(Decode(png, gotW, gotH), expected);
        EXPECT_EQ(gotW, w);
        EXPECT_EQ(gotH, h);
    }
    std::vector<std::uint8_t> none;
    EXPECT_FALSE(engine::EncodePng(nullptr, 0, 0, 0, 1, none));
}

}  // namespace
