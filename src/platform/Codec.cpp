#include "platform/Codec.h"

#include <openssl/evp.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace platform {

std::string Base64Encode(const std::uint8_t* data, std::size_t size) {
    std::string out;
    Base64Encode(data, size, out);
    return out;
}

void Base64Encode(const std::uint8_t* data, std::size_t size, std::string& out) {
    if (size == 0) {
        out.clear();
        return;
    }
    // The encoder also writes a terminating NUL: the string's own terminator takes it.
    out.resize(4 * ((size + 2) / 3));
    int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, static_cast<int>(size));
    out.resize(static_cast<std::size_t>(written));
}

std::optional<Bytes> Base64Decode(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    for (char c : text) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
                  c == '/' || c == '=';
        if (!ok) return std::nullopt;
        clean.push_back(c);
    }
    if (clean.size() % 4 != 0) return std::nullopt;
    // Padding may only close the text.
    std::size_t pad = 0;
    while (pad < clean.size() && pad < 2 && clean[clean.size() - 1 - pad] == '=')
        ++pad;
    // Any '=' before the counted padding is refused; in "====" pad stops at 2 and the first '=' at
    // 0 fails.
    if (clean.find('=') < clean.size() - pad) return std::nullopt;
    Bytes out(clean.size() / 4 * 3);
    if (clean.empty()) return out;
    int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(clean.data()),
                            static_cast<int>(clean.size()));
    if (n < 0) return std::nullopt;
    // EVP_DecodeBlock counts padding as zero bytes: "QQ==" yields 3, and taking off pad 2 leaves
    // the single real byte.
    out.resize(static_cast<std::size_t>(n) - pad);
    return out;
}

Bytes GzipCompress(const std::uint8_t* data, std::size_t size, int level) {
    z_stream zs;
    std::memset(&zs, 0, sizeof zs);
    // Window bits 15 + 16 asks zlib for a gzip wrapper.
    deflateInit2(&zs, level, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
    Bytes out(deflateBound(&zs, static_cast<uLong>(size)) + 32);
    zs.next_in = const_cast<Bytef*>(data);
    zs.avail_in = static_cast<uInt>(size);
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

std::optional<Bytes> GzipDecompress(const std::uint8_t* data, std::size_t size, std::size_t maxOutput) {
    // A gzip member has at least a 10-byte header and an 8-byte trailer, hence 18.
    if (size < 18 || data[0] != 0x1f || data[1] != 0x8b) return std::nullopt;
    z_stream zs;
    std::memset(&zs, 0, sizeof zs);
    if (inflateInit2(&zs, 31) != Z_OK) return std::nullopt;
    // avail_in is 32 bits wide: large inputs are fed in slices.
    constexpr std::size_t SLICE = std::size_t{1} << 30;
    std::size_t fed = 0;
    auto feed = [&] {
        if (zs.avail_in != 0 || fed == size) return;
        std::size_t n = std::min(SLICE, size - fed);
        zs.next_in = const_cast<Bytef*>(data + fed);
        zs.avail_in = static_cast<uInt>(n);
        fed += n;
    };
    auto left = [&] { return static_cast<std::size_t>(zs.avail_in) + (size - fed); };
    Bytes out;
    std::uint8_t chunk[16384];
    bool ok = false;
    for (;;) {
        feed();
        zs.next_out = chunk;
        zs.avail_out = sizeof chunk;
        int rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        std::size_t produced = sizeof chunk - zs.avail_out;
        // Checked before the copy, so out never grows past maxOutput, however far the data
        // expands.
        if (out.size() + produced > maxOutput) break;
        out.insert(out.end(), chunk, chunk + produced);
        if (rc == Z_STREAM_END) {
            // A gzip file may hold several members one after the other (RFC 1952, 2.2); anything
            // else after a member is damage, not data to ignore.
            if (left() == 0) {
                ok = true;
                break;
            }
            feed();
            if (zs.avail_in < 2 || zs.next_in[0] != 0x1f || zs.next_in[1] != 0x8b) break;
            // inflateReset keeps the input position, so the next member is read from where the
            // last one stopped and appended to the same out.
            if (inflateReset(&zs) != Z_OK) break;
            continue;
        }
        if (produced == 0 && left() == 0) break;  // truncated: input ended before the stream did
    }
    inflateEnd(&zs);
    if (!ok) return std::nullopt;
    return out;
}

}  // namespace platform
