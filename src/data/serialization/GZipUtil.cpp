/*
 * Thin layer over the platform's gzip codec that turns a failed decompression into a DataError.
 */
#include "data/serialization/GZipUtil.h"

#include <algorithm>
#include <array>

namespace torqly {

// Looks at the first bytes only, so true does not promise that Decompress will succeed.
bool GZipUtil::IsGZipData(std::span<const std::uint8_t> bytes) {
    static constexpr std::array<std::uint8_t, 8> header = {0x1F, 0x8B, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00};
    // The length test comes first, so the comparison cannot run past a short input.
    return bytes.size() >= header.size() && std::equal(header.begin(), header.end(), bytes.begin());
}

platform::Bytes GZipUtil::Compress(std::span<const std::uint8_t> bytes) {
    return platform::GzipCompress(bytes.data(), bytes.size());
}

platform::Bytes GZipUtil::Decompress(std::span<const std::uint8_t> bytes) {
    std::optional<platform::Bytes> out = platform::GzipDecompress(bytes.data(), bytes.size());
    if (!out) throw DataError("not a readable gzip stream");
    return std::move(*out);
}

}  // namespace torqly
