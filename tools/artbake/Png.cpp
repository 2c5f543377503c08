/*
 * Turns a pixel buffer into a PNG file. WritePng puts a filter byte before each row, compresses
 * the whole image in memory with zlib, and only then opens the file and writes the signature and
 * the three chunks in the order the format demands. Chunk frames each of them, with PutU32
 * supplying the numbers.
 */
#include "Png.h"

#include <zlib.h>

#include <fstream>

namespace {

// Most significant byte first, as PNG requires: 1024 becomes 00 00 04 00.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// The length counts the data alone, while the checksum covers type and data; hence the joined
// body.
void Chunk(std::ofstream& f, const char type[4], const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> head;
    PutU32(head, static_cast<std::uint32_t>(data.size()));
    f.write(reinterpret_cast<const char*>(head.data()), 4);
    std::vector<std::uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    f.write(reinterpret_cast<const char*>(body.data()), static_cast<std::streamsize>(body.size()));
    std::vector<std::uint8_t> crc;
    PutU32(crc, static_cast<std::uint32_t>(::crc32(0, body.data(), static_cast<uInt>(body.size()))));
    f.write(reinterpret_cast<const char*>(crc.data()), 4);
}

}  // namespace

// rgba must hold width * height * 4 bytes, top row first.
bool WritePng(const std::filesystem::path& path, int width, int height,
              const std::vector<std::uint8_t>& rgba) {
    std::vector<std::uint8_t> raw;
    raw.reserve(static_cast<std::size_t>(height) * (static_cast<std::size_t>(width) * 4 + 1));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // filter: none
        auto row = rgba.begin() + static_cast<long>(y) * width * 4;
        raw.insert(raw.end(), row, row + width * 4);
    }
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(size);
    if (compress2(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK) return false;
    // compress2 has replaced the upper bound in size with the real length.
    packed.resize(size);

    std::ofstream f(path, std::ios::binary);
    if (!f) return false;
    const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    f.write(reinterpret_cast<const char*>(signature), 8);
    std::vector<std::uint8_t> ihdr;
    PutU32(ihdr, static_cast<std::uint32_t>(width));
    PutU32(ihdr, static_cast<std::uint32_t>(height));
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8-bit, RGBA, deflate, adaptive filters, no interlace
    Chunk(f, "IHDR", ihdr);
    Chunk(f, "IDAT", packed);
    Chunk(f, "IEND", {});
    return static_cast<bool>(f);
}
