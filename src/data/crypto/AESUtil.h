#pragma once
// The class-wide AES helper: AES-128-CBC with PKCS#7, keyed from the settings asset "AES/AESKey".
// On first use: key = first 16 characters of MD5(PREFIX + KEY) in lower case, IV likewise from
// PREFIX + IV; their ASCII bytes are the key and IV. Without the asset the first use raises DataError
// (and the next use tries again).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "data/crypto/AES.h"

namespace torqly {

class AESUtil {
public:
    static std::string Encrypt(std::string_view text);
    static platform::Bytes Encrypt(std::span<const std::uint8_t> bytes);
    static std::string Decrypt(std::string_view base64Text);
    static platform::Bytes Decrypt(std::span<const std::uint8_t> bytes);

    // The shared instance, built on first use.
    static AES& aes();
    // Drops the shared instance so the next use reads the asset again (tests).
    static void Reset();
};

}  // namespace torqly
