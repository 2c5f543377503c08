#pragma once
// gzip (RFC 1952) test, compression and decompression for catalogues and HTTP answers.

#include <cstdint>
#include <span>

#include "data/serialization/DataError.h"
#include "platform/Codec.h"

namespace torqly {

using Bytes = platform::Bytes;

class GZipUtil {
public:
    // True for at least 8 bytes starting 1F 8B 08 00 00 00 00 00: the header Compress writes (no flags,
    // no modification time). Other valid gzip headers are not recognised (Decompress still reads them).
    static bool IsGZipData(std::span<const std::uint8_t> bytes);
    // The whole input as one gzip stream.
    static platform::Bytes Compress(std::span<const std::uint8_t> bytes);
    // Every gzip member of the input inflated in order; anything else (bytes after the last member
    // included, or output over 256 MiB) raises DataError.
    static platform::Bytes Decompress(std::span<const std::uint8_t> bytes);
};

}  // namespace torqly
