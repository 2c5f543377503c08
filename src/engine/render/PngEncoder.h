#pragma once
// PNG encoding of 32-bit pixels into memory with a chosen zlib level: screenshots favour speed
// (level 1 with the Sub filter is several times faster than the usual level 6 and not much larger).

#include <cstdint>
#include <vector>

namespace engine {

// `argb`: rows of 0xAARRGGBB pixels, `pitch` bytes apart, top row first. Appends a PNG to `out`,
// RGB when every pixel is opaque, else RGBA; false when zlib fails or the size is not positive.
bool EncodePng(const std::uint32_t* argb, int width, int height, int pitch, int level,
               std::vector<std::uint8_t>& out);

}  // namespace engine
