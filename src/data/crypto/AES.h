#pragma once
// An AES helper with a fixed key and IV: text in, Base64 out, and back. Disposable: after Dispose
// every operation raises DataError. Not for concurrent use (its cipher contexts are reused).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "data/serialization/DataError.h"
#include "platform/Crypto.h"

namespace torqly {

using Bytes = platform::Bytes;

using CipherMode = platform::CipherMode;
using PaddingMode = platform::CipherPadding;

class AES {
public:
    // The UTF-8 bytes of key and iv. A key of other than 16, 24 or 32 bytes, or a CBC IV of other than
    // 16 bytes, raises DataError.
    AES(std::string_view key, std::string_view iv, CipherMode mode, PaddingMode padding);
    AES(std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv, CipherMode mode,
        PaddingMode padding);

    // UTF-8 bytes of the text, encrypted, as Base64.
    std::string Encrypt(std::string_view text);
    platform::Bytes Encrypt(std::span<const std::uint8_t> bytes);
    // Base64-decodes, decrypts, gives the bytes as (UTF-8) text. Bad Base64, length or padding raises
    // DataError.
    std::string Decrypt(std::string_view base64StrToDecrypt);
    platform::Bytes Decrypt(std::span<const std::uint8_t> bytes);

    void Dispose();
    bool disposed() const { return !_rm; }

private:
    platform::AesCipher& Cipher();
    std::optional<platform::AesCipher> _rm;  // the cipher with both reusable transforms
};

}  // namespace torqly
