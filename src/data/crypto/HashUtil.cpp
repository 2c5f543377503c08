/*
 * Writes the digest of a text as upper-case hexadecimal, with one shared path for both algorithms.
 * Exceptions stop in GetHash, so callers must test for an empty string.
 */
#include "data/crypto/HashUtil.h"

#include <exception>

#include "core/Log.h"
#include "platform/Crypto.h"

namespace torqly {

std::string HashUtil::GetMD5Hash(std::string_view str) {
    return GetHash("MD5", str);
}

std::string HashUtil::GetSHA1Hash(std::string_view str) {
    return GetHash("SHA1", str);
}

std::string HashUtil::GetHash(std::string_view algorithm, std::string_view str) {
    try {
        platform::Bytes digest =
            platform::Digest(algorithm, reinterpret_cast<const std::uint8_t*>(str.data()), str.size());
        static constexpr char digits[] = "0123456789ABCDEF";
        std::string out;
        out.reserve(digest.size() * 2);
        // The high four bits go first and leading zeros stay: byte 0x0A becomes "0A", so a 16-byte
        // digest gives exactly 32 characters.
        for (std::uint8_t b : digest) {
            out.push_back(digits[b >> 4]);
            out.push_back(digits[b & 0x0f]);
        }
        return out;
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[HashUtil] [GetHash] ") + e.what());
        return {};
    }
}

}  // namespace torqly
