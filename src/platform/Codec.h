#pragma once
// Byte codecs over vetted libraries: Base64 (OpenSSL) and gzip streams (zlib, RFC 1952).
// Decoders return std::nullopt on malformed input instead of throwing.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

using Bytes = std::vector<std::uint8_t>;

std::string Base64Encode(const std::uint8_t* data, std::size_t size);
inline std::string Base64Encode(const Bytes& bytes) {
    return Base64Encode(bytes.data(), bytes.size());
}
// The same text into `out` (replaced; its capacity is reused).
void Base64Encode(const std::uint8_t* data, std::size_t size, std::string& out);
// Standard alphabet with padding; ASCII white space is skipped. Anything else fails.
std::optional<Bytes> Base64Decode(std::string_view text);

// A gzip member with the default header (no name, no time) at the given zlib level.
Bytes GzipCompress(const std::uint8_t* data, std::size_t size, int level = 6);
inline Bytes GzipCompress(const Bytes& bytes) {
    return GzipCompress(bytes.data(), bytes.size());
}
// Inflates a gzip stream: every member of it, in order. Fails on bad headers, bad checksums, truncation,
// bytes after the last member that start no new one, or output beyond maxOutput.
std::optional<Bytes> GzipDecompress(const std::uint8_t* data, std::size_t size,
                                    std::size_t maxOutput = std::size_t{256} << 20);
inline std::optional<Bytes> GzipDecompress(const Bytes& bytes) {
    return GzipDecompress(bytes.data(), bytes.size());
}

inline Bytes ToBytes(std::string_view text) {
    return Bytes(text.begin(), text.end());
}
inline std::string ToString(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace platform
