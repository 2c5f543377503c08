#include "engine/render/PngEncoder.h"

#include <zlib.h>

#include <cstring>

namespace engine {
namespace {

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// Appends a chunk: length, type, data, CRC of type and data.
void Chunk(std::vector<std::uint8_t>& out, const char* type, const std::uint8_t* data, std::size_t size) {
    PutU32(out, static_cast<std::uint32_t>(size));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    if (size) out.insert(out.end(), data, data + size);
    PutU32(out, static_cast<std::uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(size + 4))));
}

}  // namespace

bool EncodePng(const std::uint32_t* argb, int width, int height, int pitch, int level,
               std::vector<std::uint8_t>& out) {
    if (width <= 0 || height <= 0 || !argb) return false;
    auto rowAt = [&](int y) {
        return reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const std::uint8_t*>(argb) +
                                                      static_cast<std::ptrdiff_t>(y) * pitch);
    };
    // An opaque frame (every screenshot) goes as RGB: a quarter fewer bytes to compress.
    bool opaque = true;
    for (int y = 0; y < height && opaque; ++y) {
        const std::uint32_t* src = rowAt(y);
        std::uint32_t all = 0xFF000000u;
        for (int x = 0; x < width; ++x)
            all &= src[x];
        opaque = (all & 0xFF000000u) == 0xFF000000u;
    }
    const std::size_t channels = opaque ? 3 : 4;
    static const std::uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    out.insert(out.end(), SIGNATURE, SIGNATURE + 8);
    std::uint8_t header[13];
    for (int i = 0; i < 4; ++i) {
        header[i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(width) >> (24 - 8 * i));
        header[4 + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(height) >> (24 - 8 * i));
    }
    header[8] = 8;               // bits per channel
    header[9] = opaque ? 2 : 6;  // RGB or RGBA
    header[10] = 0;              // deflate
    header[11] = 0;              // adaptive filters
    header[12] = 0;              // no interlace
    Chunk(out, "IHDR", header, sizeof header);

    z_stream z{};
    // Run-length matches only: screenshots are mostly flat runs after the Sub filter, and the full
    // match search costs more than it saves.
    if (deflateInit2(&z, level, Z_DEFLATED, 15, 8, Z_RLE) != Z_OK) return false;
    const std::size_t rowBytes = 1 + channels * static_cast<std::size_t>(width);
    std::vector<std::uint8_t> row(rowBytes), packed(deflateBound(&z, static_cast<uLong>(rowBytes * height)));
    z.next_out = packed.data();
    z.avail_out = static_cast<uInt>(packed.size());
    bool ok = true;
    for (int y = 0; y < height && ok; ++y) {
        const std::uint32_t* src = rowAt(y);
        // Sub filter: each byte minus the same channel of the pixel to its left.
        row[0] = 1;
        std::uint32_t left = 0;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = src[x];
            std::uint8_t* o = &row[1 + channels * static_cast<std::size_t>(x)];
            o[0] = static_cast<std::uint8_t>((p >> 16) - (left >> 16));
            o[1] = static_cast<std::uint8_t>((p >> 8) - (left >> 8));
            o[2] = static_cast<std::uint8_t>(p - left);
            if (!opaque) o[3] = static_cast<std::uint8_t>((p >> 24) - (left >> 24));
            left = p;
        }
        z.next_in = row.data();
        z.avail_in = static_cast<uInt>(rowBytes);
        ok = deflate(&z, y + 1 == height ? Z_FINISH : Z_NO_FLUSH) != Z_STREAM_ERROR && z.avail_in == 0;
    }
    ok = ok && z.avail_in == 0 && deflate(&z, Z_FINISH) == Z_STREAM_END;
    const std::size_t packedSize = packed.size() - z.avail_out;
    deflateEnd(&z);
    if (!ok) return false;
    Chunk(out, "IDAT", packed.data(), packedSize);
    Chunk(out, "IEND", nullptr, 0);
    return true;
}

}  // namespace engine
